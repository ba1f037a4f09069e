#include "im/model/rich_text_bubble_info.h"

#include <QFontMetrics>
#include <QStringView>
#include <algorithm>

#include "foundation/widgets/text_measure.h"
#include "im/model/emoji_table.h"
#include "im/model/im_message_types.h"

namespace {

constexpr int kBubbleFontPixels = 13;
// An emoji picture is wider than the placeholder character that stands for it.
constexpr int kEmojiExtraWidth = 27;
constexpr QChar kEmojiPlaceholder(0xFFFC);

int LineWidth(const QFontMetrics& metrics, QStringView line) {
  return metrics.horizontalAdvance(line.toString()) +
         kEmojiExtraWidth * static_cast<int>(line.count(kEmojiPlaceholder));
}

}  // namespace

void RichTextBubbleInfo::SetText(const std::string& text) {
  text_ = text;
  QString html;
  emoji_count_ =
      EmojiTable::GetInstance()->ReplaceEmojiTags(ImTextToWide(text), html, measure_text_);
  display_html_ =
      QStringLiteral("<html><head></head><body><p>%1</p></body></html>").arg(html).toStdString();
  max_width_ = kDefaultMaxWidth;
  Measure();
}

void RichTextBubbleInfo::SetMaxWidth(int max_width) {
  max_width_ = max_width;
  Measure();
}

void RichTextBubbleInfo::Measure() {
  const QFontMetrics metrics(InterfaceFont(kBubbleFontPixels, false));
  const QStringView text(measure_text_);
  int widest = 0;
  int start = 0;
  // The text after the last line feed is a line only when it is not empty.
  while (start < text.size()) {
    int end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) {
      end = text.size();
    }
    widest = std::max(widest, LineWidth(metrics, text.mid(start, end - start)));
    start = end + 1;
  }
  width_ = std::min(max_width_, widest);
}
