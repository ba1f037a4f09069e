#include "foundation/widgets/text_measure.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <mutex>

namespace {

constexpr char kInterfaceFamily[] = "Microsoft YaHei";
// An inline picture (emoji) in rich text takes this many pixels.
constexpr int kInlinePictureWidth = 26;
constexpr int kExtraPadding = 8;

int WithExtra(int width, int extra_width) {
  return extra_width != 0 ? width + extra_width + kExtraPadding : width;
}

void InstallFontFallback() {
  static std::once_flag once;
  std::call_once(once, [] {
    QFont::insertSubstitutions(QString::fromLatin1(kInterfaceFamily),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK"),
                                QStringLiteral("WenQuanYi Micro Hei")});
  });
}

// Width of the character, or the surrogate pair, at pos; *units is how many
// code units it spans, so that a pair is never split.
int CharAdvanceAt(const QFontMetrics& metrics, const QString& text, int pos, int* units) {
  const bool pair =
      text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate();
  *units = pair ? 2 : 1;
  if (pair) {
    return metrics.horizontalAdvance(text.mid(pos, 2));
  }
  return metrics.horizontalAdvance(text.at(pos));
}

}  // namespace

QFont InterfaceFont(int pixel_size, bool bold) {
  InstallFontFallback();
  QFont font(QString::fromLatin1(kInterfaceFamily));
  font.setPixelSize(std::max(1, pixel_size));
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  return font;
}

int WrapTextToWidth(QString& text, int extra_width, int pixel_size, int max_width) {
  const QFontMetrics metrics(InterfaceFont(pixel_size, false));
  int widest = 0;
  int running = 0;
  // The length is read afresh on every round: the loop inserts line feeds.
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (ch == QLatin1Char('\n')) {
      widest = std::max(widest, running);
      running = 0;
      continue;
    }
    int units = 1;
    running += ch == QChar::ObjectReplacementCharacter ? kInlinePictureWidth
                                                       : CharAdvanceAt(metrics, text, i, &units);
    i += units - 1;
    widest = std::max(widest, running);
    if (running >= max_width && i + 1 < text.size() && text.at(i + 1) != QLatin1Char('\n')) {
      text.insert(i + 1, QLatin1Char('\n'));
    }
  }
  return WithExtra(widest, extra_width);
}

int MeasureTextWidth(const std::u16string& text, QString& out, int extra_width, int pixel_size,
                     bool bold) {
  const QFontMetrics metrics(InterfaceFont(pixel_size, bold));
  const QString source = QString::fromStdU16String(text);
  out.clear();
  int width = 0;
  for (int i = 0; i < source.size(); ++i) {
    const QChar ch = source.at(i);
    if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
      continue;
    }
    int units = 1;
    width += CharAdvanceAt(metrics, source, i, &units);
    out.append(source.mid(i, units));
    i += units - 1;
  }
  return WithExtra(width, extra_width);
}

QString ElideTextToWidth(const std::u16string& text, int extra_width, int pixel_size, int max_width,
                         bool bold) {
  const QFontMetrics metrics(InterfaceFont(pixel_size, bold));
  const QString source = QString::fromStdU16String(text);
  const QString ellipsis = QStringLiteral("...");
  const int limit = max_width - extra_width - kExtraPadding;
  // Room for the ellipsis is always kept.
  int running = metrics.horizontalAdvance(ellipsis);
  QString result;
  for (int i = 0; i < source.size(); ++i) {
    if (source.at(i) == QLatin1Char('\n')) {
      break;
    }
    int units = 1;
    running += CharAdvanceAt(metrics, source, i, &units);
    if (running >= limit) {
      result.append(ellipsis);
      break;
    }
    result.append(source.mid(i, units));
    i += units - 1;
  }
  return result;
}

void ElideLabelText(QLabel* label, int width) {
  if (label == nullptr) {
    return;
  }
  QString text = label->text();
  // A shown character is a pixel wide at least: what lies past width characters never
  // shows, and shaping it would cost as much as a whole long message. The ellipsis
  // marks the cut should the rest fit after all.
  if (width >= 0 && text.size() > width + 1) {
    const bool splits_pair = width > 0 && text.at(width - 1).isHighSurrogate();
    text.truncate(splits_pair ? width - 1 : width);
    text.append(QChar(0x2026));
  }
  label->setText(
      label->fontMetrics().elidedText(text, Qt::ElideRight, width, Qt::TextShowMnemonic));
}
