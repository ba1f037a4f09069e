/*
 * Paints a filled circle in the colour of its selected state and signals when the mouse enters; it
 * never selects itself, so the receiver must call SetSelected.
 */
#include "homepage/ui/fancy_banner_indicator.h"

#include <QPainter>

FancyBannerIndicator::FancyBannerIndicator(QWidget* parent) : QWidget(parent) {}

void FancyBannerIndicator::SetSelected(bool selected) {
  selected_ = selected;
  update();
}

void FancyBannerIndicator::enterEvent(QEvent* event) {
  emit SignalEntered();
  QWidget::enterEvent(event);
}

void FancyBannerIndicator::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(Qt::NoPen);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(selected_ ? "#38A1F6" : "#CCCCCC"));
  painter.drawEllipse(rect());
}
