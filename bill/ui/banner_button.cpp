/*
 * Switches the object name and the cursor on hover so that the style sheet can mark an
 * announcement with a link; without one, both events only reach QPushButton.
 */
#include "bill/ui/banner_button.h"

#include "ui_kit/style_refresh.h"

BannerButton::BannerButton(QWidget* parent) : QPushButton(parent) {
  setObjectName("btn_bill_banner");
}

void BannerButton::enterEvent(QEvent* event) {
  if (!link_.empty()) {
    SetObjectNameAndRefresh(this, "btn_bill_banner_hover");
    setCursor(Qt::PointingHandCursor);
  }
  QPushButton::enterEvent(event);
}

void BannerButton::leaveEvent(QEvent* event) {
  if (!link_.empty()) {
    SetObjectNameAndRefresh(this, "btn_bill_banner");
    setCursor(Qt::ArrowCursor);
  }
  QPushButton::leaveEvent(event);
}
