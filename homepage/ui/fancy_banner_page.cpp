/*
 * A label that stretches its pixmap to whatever geometry it is given, so resizing it scales the
 * picture.
 */
#include "homepage/ui/fancy_banner_page.h"

#include <QMouseEvent>

FancyBannerPage::FancyBannerPage(QWidget* parent) : QLabel(parent) {
  setScaledContents(true);
  setCursor(Qt::PointingHandCursor);
  setObjectName("lb_banner_default_page");
}

void FancyBannerPage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit SignalClicked();
  }
}
