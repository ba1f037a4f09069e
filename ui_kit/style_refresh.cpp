#include "ui_kit/style_refresh.h"

#include <QStyle>
#include <QWidget>

namespace {

void Refresh(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

}  // namespace

void SetObjectNameAndRefresh(QWidget* widget, const QString& object_name) {
  // Restyling is dear, and rows refilled while scrolling mostly keep their look.
  if (widget->objectName() == object_name) {
    return;
  }
  widget->setObjectName(object_name);
  Refresh(widget);
}

void SetStylePropertyAndRefresh(QWidget* widget, const char* name, const QVariant& value) {
  widget->setProperty(name, value);
  Refresh(widget);
}
