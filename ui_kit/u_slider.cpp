/*
 * Replaces QSlider's mouse handling: a press only announces itself, while a drag or release sets
 * the value from the pointer and reports it through signals that setValue alone never sends.
 */
#include "ui_kit/u_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

USlider::USlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

int USlider::ValueAt(int x) const {
  if (width() <= 0) {
    return 0;
  }
  // Multiplied in 64 bits so a large maximum cannot overflow: x 50 of width 200 with maximum 1000
  // gives 250.
  const qint64 value = static_cast<qint64>(x) * maximum() / width();
  return static_cast<int>(qBound<qint64>(0, value, maximum()));
}

void USlider::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit sliderIsPressed();
}

void USlider::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (event->buttons() == Qt::NoButton) {
    return;
  }
  setValue(ValueAt(event->pos().x()));
  emit sliderIsMoved(value());
}

void USlider::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  setValue(ValueAt(event->pos().x()));
  emit valueChangedByMouse(value());
}

void USlider::keyPressEvent(QKeyEvent* event) { event->accept(); }

void USlider::wheelEvent(QWheelEvent* event) { event->ignore(); }
