/*
 * Turns tooltip and leave events into signals, then hands every event to QWidget::event.
 */
#include "ui_kit/hover_label.h"

#include <QEvent>

HoverLabel::HoverLabel(QWidget* parent) : QLabel(parent) {}

bool HoverLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    emit SignalHover();
  } else if (event->type() == QEvent::Leave) {
    emit SignalLeave();
  }
  return QWidget::event(event);
}
