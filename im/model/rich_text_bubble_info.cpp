#include "im/model/rich_text_bubble_info.h"

#include <QFontMetricsF>
#include <QStringView>
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "foundation/widgets/text_measure.h"
#include "im/model/emoji_table.h"
#include "im/model/im_message_types.h"

namespace {

constexpr int kBubbleFontPixels = 13;
// An emoji picture is wider than the placeholder character that stands for it.
constexpr int kEmojiExtraWidth = 27;
constexpr QChar kRichTextBubbleInfoEmojiPlaceholder(0xFFFC);
// Characters past this many are measured without being kept, so that a text of
// every character there is cannot grow the cache without end.
constexpr size_t kMaxCachedAdvances = 16384;

// Advances of the characters met so far: shaping every line anew costs several
// times the conversion of its message. Per thread, as fonts are.
qreal CharAdvance(QStringView text, int pos, int* units, std::optional<QFontMetricsF>& metrics) {
  thread_local std::unordered_map<char32_t, qreal> advances;
  const bool pair =
      text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate();
  *units = pair ? 2 : 1;
  const char32_t code =
      pair ? QChar::surrogateToUcs4(text.at(pos), text.at(pos + 1)) : text.at(pos).unicode();
  const auto found = advances.find(code);
  if (found != advances.end()) {
    return found->second;
  }
  if (!metrics) {
    metrics.emplace(InterfaceFont(kBubbleFontPixels, false));
  }
  const qreal advance = pair ? metrics->horizontalAdvance(text.mid(pos, 2).toString())
                             : metrics->horizontalAdvance(text.at(pos));
  if (advances.size() < kMaxCachedAdvances) {
    advances.emplace(code, advance);
  }
  return advance;
}

// The characters' advances, rounded up so that the bubble is never narrower than
// its text (kerning only ever brings characters closer here), plus the room of
// each emoji picture.
int LineWidth(QStringView line, std::optional<QFontMetricsF>& metrics) {
  qreal width = 0;
  int emoji = 0;
  for (int i = 0; i < line.size(); ++i) {
    int units = 1;
    width += CharAdvance(line, i, &units, metrics);
    emoji += line.at(i) == kRichTextBubbleInfoEmojiPlaceholder ? 1 : 0;
    i += units - 1;
  }
  return static_cast<int>(std::ceil(width)) + kEmojiExtraWidth * emoji;
}

}  // namespace

void RichTextBubbleInfo::SetText(const std::string& text) {
  measured_.text = std::make_shared<const std::string>(text);
  measured_.max_width = kDefaultMaxWidth;
  Measure();
}

void RichTextBubbleInfo::SetMaxWidth(int max_width) {
  measured_.max_width = max_width;
  Measure();
}

const std::string& RichTextBubbleInfo::GetText() const {
  static const std::string kNoText;
  return measured_.text ? *measured_.text : kNoText;
}

std::string RichTextBubbleInfo::GetDisplayHtml() const {
  QString html;
  QString plain;
  Convert(&html, &plain);
  return QStringLiteral("<html><head></head><body><p>%1</p></body></html>").arg(html).toStdString();
}

QString RichTextBubbleInfo::GetMeasureText() const {
  QString html;
  QString plain;
  Convert(&html, &plain);
  return plain;
}

int RichTextBubbleInfo::Convert(QString* html, QString* plain) const {
  return EmojiTable::GetInstance()->ReplaceEmojiTags(ImTextToWide(GetText()), *html, *plain);
}

void RichTextBubbleInfo::Measure() {
  QString html;
  QString measure_text;
  measured_.emoji_count = Convert(&html, &measure_text);
  std::optional<QFontMetricsF> metrics;
  const QStringView text(measure_text);
  int widest = 0;
  int start = 0;
  // The text after the last line feed is a line only when it is not empty.
  while (start < text.size()) {
    int end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) {
      end = text.size();
    }
    widest = std::max(widest, LineWidth(text.mid(start, end - start), metrics));
    start = end + 1;
  }
  measured_.width = std::min(measured_.max_width, widest);
}
