/*
 * Centres one widget on another by way of the reference's middle in global coordinates.
 */
#include "ui_kit/widget_geometry.h"

#include <QWidget>

void MoveWidgetToCenter(QWidget* widget, const QWidget* reference) {
  QPoint centre = reference->mapToGlobal(QPoint(reference->width() / 2, reference->height() / 2));
  // move() takes parent coordinates for a child but screen coordinates for a window, even a window
  // with a parent.
  if (QWidget* parent = widget->parentWidget(); parent != nullptr && !widget->isWindow()) {
    centre = parent->mapFromGlobal(centre);
  }
  widget->move(centre.x() - widget->width() / 2, centre.y() - widget->height() / 2);
}
