/*
 * Draws a spinning image, with a timer that requests repaints and a paint handler that advances
 * the angle.
 */
#include "ui_kit/rotating_flower.h"

#include <QPainter>
#include <QTimer>

RotatingFlower::RotatingFlower(QWidget* parent) : QLabel(parent), timer_(new QTimer(this)) {
  image_.load(QString::fromLatin1(kImagePath));
  connect(timer_, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
}

RotatingFlower::~RotatingFlower() { timer_->stop(); }

void RotatingFlower::Start() { timer_->start(interval_); }

void RotatingFlower::Stop() { timer_->stop(); }

bool RotatingFlower::IsRunning() const { return timer_->isActive(); }

void RotatingFlower::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Moves the origin to the centre, since rotate() turns about the origin.
  painter.translate(7.5, 7.0);
  angle_ += 15;
  // 345 + 15 gives 360 and wraps to 0, so a turn takes 24 repaints.
  if (angle_ >= 360) {
    angle_ = 0;
  }
  painter.rotate(angle_);
  painter.translate(-7.5, -7.0);
  painter.drawPixmap(0, 0, image_);
}
