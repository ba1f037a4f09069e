#pragma once

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

// Lets the style sheet paint a plain widget's background; extra states pick
// pseudo-state rules (State_Selected for ":selected") without a restyle.
inline void PaintStyledBackground(QWidget* widget, QStyle::State extra = QStyle::State_None) {
  QStyleOption option;
  option.initFrom(widget);
  option.state |= extra;
  QPainter painter(widget);
  widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}
