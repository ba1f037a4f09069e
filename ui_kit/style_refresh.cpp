#include "ui_kit/style_refresh.h"

#include <QStyle>
#include <QWidget>

void SetObjectNameAndRefresh(QWidget* widget, const QString& object_name) {
  widget->setObjectName(object_name);
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}
