#include "im/ui/bubble/contents/bubble_look.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include "im/model/base_bubble_info.h"

namespace {

constexpr QChar kRunBreak(0x200B);
// Short enough that no run of this many characters is wider than a bubble.
constexpr int kLongestRun = 16;
constexpr int kLongestEntity = 10;

// Where the tag or entity that starts at i ends, or -1 when none starts there.
int MarkupEnd(const QString& html, int i) {
  const QChar ch = html.at(i);
  if (ch == QLatin1Char('<')) {
    return html.indexOf(QLatin1Char('>'), i);
  }
  if (ch == QLatin1Char('&')) {
    const int end = html.indexOf(QLatin1Char(';'), i);
    return end >= 0 && end - i <= kLongestEntity ? end : -1;
  }
  return -1;
}

}  // namespace

QString BubbleObjectName(int direction) {
  return direction == kBubbleOwn ? QStringLiteral("wid_message_bubble_self")
                                 : QStringLiteral("wid_message_bubble_peer");
}

void PaintStyledBackground(QWidget* widget) {
  QStyleOption option;
  option.initFrom(widget);
  QPainter painter(widget);
  widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

void MakeFrameless(QWidget* widget) {
  widget->setWindowFlags(widget->windowFlags() | Qt::FramelessWindowHint);
}

QString BreakLongRuns(const QString& text, bool html) {
  QString out;
  out.reserve(text.size() + text.size() / kLongestRun);
  int run = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    const int markup_end = html ? MarkupEnd(text, i) : -1;
    if (markup_end >= 0) {
      // A tag ends a run; an entity is one character of it.
      out += text.midRef(i, markup_end - i + 1);
      run = ch == QLatin1Char('<') ? 0 : run + 1;
      i = markup_end;
    } else if (ch.isSpace()) {
      out += ch;
      run = 0;
      continue;
    } else {
      out += ch;
      ++run;
      if (ch.isHighSurrogate()) {
        continue;
      }
    }
    if (run >= kLongestRun) {
      out += kRunBreak;
      run = 0;
    }
  }
  return out;
}

// The display HTML escapes every character of the message, so each image tag is an emoji's.
QString CentreInlinePictures(QString html) {
  return html.replace(QLatin1String("<img "), QLatin1String("<img align=\"middle\" "));
}

QString WithoutRunBreaks(QString text) { return text.remove(kRunBreak); }
