#include "im/ui/session/row_background.h"

#include <QPalette>
#include <QWidget>

void SetRowBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setBrush(widget->backgroundRole(), color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}
