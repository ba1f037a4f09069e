#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "im/model/base_bubble_info.h"

// Kind 0: text with emoji. The width follows the text and the maximum width; it
// changes only through SetText and SetMaxWidth. The display HTML and measuring text
// are built from the text when asked: a list holds many records and shows few. Copies
// share the text, which never changes in place.
class RichTextBubbleInfo : public BaseBubbleInfo {
public:
  static constexpr int kDefaultMaxWidth = 260;

  RichTextBubbleInfo() { kind = kBubbleText; }

  // Stores the text (UTF-8, emoji as bracketed tags), sets the maximum width to
  // 260 and measures.
  void SetText(const std::string& text);
  void SetMaxWidth(int max_width);

  int GetWidth() const { return width_; }
  int GetMaxWidth() const { return max_width_; }
  int GetEmojiCount() const { return emoji_count_; }
  const std::string& GetText() const;
  std::string GetDisplayHtml() const;
  QString GetMeasureText() const;

private:
  // The display HTML and measuring text of the text; returns the emoji count.
  int Convert(QString* html, QString* plain) const;
  void Measure();

  std::shared_ptr<const std::string> text_;
  int32_t width_ = 0;
  int32_t emoji_count_ = 0;
  int32_t max_width_ = kDefaultMaxWidth;
};
