#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <unordered_map>

// The user interface's texts, looked up by key in a GBK JSON table beside the
// program. A key without text yields an empty text.
class LiteralText {
public:
  static constexpr char kDefaultPath[] = "res/literal/app.json";

  // The process-wide table, built from kDefaultPath (relative to the current
  // folder) by the first caller; concurrent first callers wait for it.
  static const LiteralText& GetInstance();

  // Builds the table from kDefaultPath; an unreadable or invalid file leaves it empty.
  void Load();
  // Same from another file; false when it left the table empty for that reason.
  bool LoadFile(const QString& path);
  // Same from the file's bytes.
  bool LoadBytes(const QByteArray& bytes);

  QString GetText(const std::string& key) const;
  size_t Size() const { return entries_.size(); }

private:
  std::unordered_map<std::string, QString> entries_;
};

QString GetLiteralText(const std::string& key);
std::u16string GetLiteralTextW(const std::string& key);
