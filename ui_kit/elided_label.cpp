/*
 * Measures the text against TextRect and draws it shortened when it does not fit. FitLines is the
 * one source of the answer: it returns the lines and reports through its flag whether it had to
 * cut. IsElided, ShownLines, the tooltip and painting ask it afresh, so nothing is cached that a
 * changed text, font or size could leave behind. Text that fits is left to QLabel's own painting.
 */
#include "ui_kit/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>

namespace {

const QChar kEllipsis(0x2026);

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

bool ElidedLabel::IsElided() const {
  bool elided = false;
  FitLines(&elided);
  return elided;
}

QStringList ElidedLabel::ShownLines() const {
  bool elided = false;
  const QStringList lines = FitLines(&elided);
  return elided ? lines : QStringList{text()};
}

QSize ElidedLabel::minimumSizeHint() const {
  const QSize hint = QLabel::minimumSizeHint();
  if (wordWrap()) {
    return hint;
  }
  // QLabel's margin() comes on top of the contents margins, as in TextRect.
  const QMargins margins = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
  return QSize(fontMetrics().horizontalAdvance(kEllipsis) + margins.left() + margins.right(),
               hint.height());
}

bool ElidedLabel::event(QEvent* event) {
  // A tooltip the caller has set wins: the event then goes on to QLabel.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && IsElided()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    return true;
  }
  return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
  bool elided = false;
  const QStringList lines = FitLines(&elided);
  if (!elided) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  const QRect rect = TextRect();
  const int line_height = fontMetrics().lineSpacing();
  const int block = line_height * lines.size();
  int top = rect.top();
  if (alignment() & Qt::AlignVCenter) {
    // Two lines of 16 in a height of 50 start (50 - 32) / 2 = 9 below the top.
    top += (rect.height() - block) / 2;
  } else if (alignment() & Qt::AlignBottom) {
    // QRect::bottom() is top + height - 1, hence the 1 added back.
    top = rect.bottom() + 1 - block;
  }
  // The block is already placed, so each line is only centred within its own strip.
  const Qt::Alignment horizontal = (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
  for (const QString& line : lines) {
    style()->drawItemText(&painter, QRect(rect.left(), top, rect.width(), line_height), horizontal,
                          palette(), isEnabled(), line, foregroundRole());
    top += line_height;
  }
}

QRect ElidedLabel::TextRect() const {
  return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QStringList ElidedLabel::FitLines(bool* elided) const {
  if (wordWrap()) {
    return FitWrappedLines(elided);
  }
  const int width = TextRect().width();
  *elided = fontMetrics().horizontalAdvance(text()) > width;
  return {fontMetrics().elidedText(text(), Qt::ElideRight, width)};
}

QStringList ElidedLabel::FitWrappedLines(bool* elided) const {
  const QRect rect = TextRect();
  // At least one line, so that a label lower than a line still shows something; a height of 40
  // with a spacing of 16 gives two.
  const int max_lines = std::max(1, rect.height() / fontMetrics().lineSpacing());
  QString flowing = text();
  // QTextLayout breaks a line at U+2028, not at a newline.
  flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(flowing, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  int last_start = 0;
  *elided = false;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(rect.width());
    // A line beyond the last that fits proves that text is left over; it is not added.
    if (lines.size() == max_lines) {
      *elided = true;
      break;
    }
    last_start = line.textStart();
    lines << flowing.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
  }
  layout.endLayout();
  if (*elided) {
    // The last line is cut again from its start through the end of the text, so the ellipsis
    // stands for everything after it. Breaks become spaces because the rest is now one line.
    const QString rest = flowing.mid(last_start).replace(QChar::LineSeparator, QLatin1Char(' '));
    lines.last() = fontMetrics().elidedText(rest, Qt::ElideRight, rect.width());
  }
  return lines;
}
