#pragma once

#include <QString>
#include <map>
#include <string>
#include <vector>

// One emoji: its code in message text (with its brackets), its picture's file name
// and the picture's path relative to the program's folder.
struct EmojiEntry {
  std::u16string tag;
  std::u16string file;
  std::u16string path;
};

// The program's emoji, read once from "res/emoji.xml" (relative to the program's
// folder, the working folder). Another table starts empty.
class EmojiTable {
public:
  // The program's table, read on first use.
  static EmojiTable* GetInstance();

  void Load();
  void LoadFile(const QString& path);
  std::vector<EmojiEntry> GetEmojiList() const { return entries_; }
  // False, leaving path alone, when the tag is unknown.
  bool GetEmojiPath(const std::u16string& tag, std::u16string& path) const;
  // Empty when the path is no emoji's picture.
  std::u16string GetEmojiTag(const std::u16string& path) const;
  // Turns message text into display HTML (every character escaped, line feeds as
  // line breaks, known codes as pictures) and measuring text (the text with each
  // known code as one U+FFFC); returns how many codes became pictures.
  int ReplaceEmojiTags(const std::u16string& text, QString& html, QString& plain) const;

private:
  int ReplaceEmojiToken(std::u16string_view token, QString& html, QString& plain) const;

  std::vector<EmojiEntry> entries_;
  std::map<std::u16string, std::u16string> paths_by_tag_;
  std::map<std::u16string, std::u16string> tags_by_path_;
  bool loaded_ = false;
};
