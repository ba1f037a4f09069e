#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "im/model/base_bubble_info.h"

// Kind 0: text with emoji. The width follows the text and the maximum width; it
// changes only through SetText and SetMaxWidth. The display HTML and measuring text
// are built from the text when asked: a list holds many records and shows few. Copies
// share the text, which never changes in place.
class RichTextBubbleInfo : public BaseBubbleInfo {
public:
  static constexpr int kDefaultMaxWidth = 260;

  // The text with its measures: what a record of this kind has beyond the base.
  struct MeasuredText {
    std::shared_ptr<const std::string> text;
    int32_t width = 0;
    int32_t emoji_count = 0;
    int32_t max_width = kDefaultMaxWidth;
  };

  RichTextBubbleInfo() { kind = kBubbleText; }

  // Stores the text (UTF-8, emoji as bracketed tags), sets the maximum width to
  // 260 and measures.
  void SetText(const std::string& text);
  void SetMaxWidth(int max_width);

  int GetWidth() const { return measured_.width; }
  int GetMaxWidth() const { return measured_.max_width; }
  int GetEmojiCount() const { return measured_.emoji_count; }
  const std::string& GetText() const;
  // The text as measured already, shared with the record it came from: a list's
  // compact copy keeps it and gives it back without measuring again.
  const MeasuredText& GetMeasuredText() const { return measured_; }
  void SetMeasuredText(MeasuredText measured) { measured_ = std::move(measured); }
  std::string GetDisplayHtml() const;
  QString GetMeasureText() const;

private:
  // The display HTML and measuring text of the text; returns the emoji count.
  int Convert(QString* html, QString* plain) const;
  void Measure();

  MeasuredText measured_;
};
