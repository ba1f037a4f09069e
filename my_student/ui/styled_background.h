#pragma once

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

// Lets the style sheet paint a plain widget's background.
inline void PaintStyledBackground(QWidget* widget) {
  QStyleOption option;
  option.initFrom(widget);
  QPainter painter(widget);
  widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}
