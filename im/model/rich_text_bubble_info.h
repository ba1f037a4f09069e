#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "im/model/base_bubble_info.h"

// Kind 0: text with emoji. The display HTML, measuring text and width follow the
// text and the maximum width; they change only through SetText and SetMaxWidth.
class RichTextBubbleInfo : public BaseBubbleInfo {
public:
  static constexpr int kDefaultMaxWidth = 260;

  RichTextBubbleInfo() { kind = kBubbleText; }

  // Stores the text (UTF-8, emoji as bracketed tags), builds the display HTML,
  // sets the maximum width to 260 and measures.
  void SetText(const std::string& text);
  void SetMaxWidth(int max_width);

  int GetWidth() const { return width_; }
  int GetMaxWidth() const { return max_width_; }
  int GetEmojiCount() const { return emoji_count_; }
  const std::string& GetText() const { return text_; }
  const std::string& GetDisplayHtml() const { return display_html_; }
  const QString& GetMeasureText() const { return measure_text_; }

private:
  void Measure();

  std::string display_html_;
  std::string text_;
  QString measure_text_;
  int32_t width_ = 0;
  int32_t emoji_count_ = 0;
  int32_t max_width_ = kDefaultMaxWidth;
};
