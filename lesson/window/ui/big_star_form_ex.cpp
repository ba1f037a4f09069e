/*
 * Turns a press on the bar into a star count and the count into a fill percentage. StarsAt finds
 * the zone, ValueOf looks up the width to fill, and mousePressEvent applies both, setting the bar
 * to the percentage but emitting the count.
 */
#include "lesson/window/ui/big_star_form_ex.h"

#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Right edge (inclusive) of each star count's zone, and the width it fills.
struct StarZone {
  int last_x;
  int filled;
};
constexpr StarZone kZones[] = {{9, 0}, {44, 40}, {96, 90}, {140, 135}, {185, 180}};
constexpr int kFullWidth = BigStarFormEx::kWidth;

}  // namespace

// Counts the zones that end left of x; the edges are inclusive, so 44 gives one star, 45 gives
// two, and anything past 185 gives five.
int BigStarFormEx::StarsAt(int x) {
  int stars = 0;
  for (const StarZone& zone : kZones) {
    if (x <= zone.last_x) {
      return stars;
    }
    ++stars;
  }
  return stars;
}

// The count indexes the zone table, so it must not be negative; 5 and above fill the whole width.
// Three stars fill 135 of 210 pixels: 13500 / 210 is cut to 64 by the integer division.
int BigStarFormEx::ValueOf(int stars) {
  const int filled = stars < 5 ? kZones[stars].filled : kFullWidth;
  return static_cast<int>(filled * 100 / kWidth / 10.0 * 10.0);
}

BigStarFormEx::BigStarFormEx(bool editable, QWidget* parent)
    : QWidget(parent), bar_(new QProgressBar), editable_(editable) {
  setObjectName("BigStarForm");
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  bar_->setObjectName("bar_stars_type_100");
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  bar_->setFixedSize(kWidth, kHeight);
  bar_->setCursor(Qt::PointingHandCursor);
  bar_->setValue(100);
  layout->addWidget(bar_);
  setFixedSize(kWidth, kHeight);
}

int BigStarFormEx::Value() const { return bar_->value(); }

void BigStarFormEx::mousePressEvent(QMouseEvent* event) {
  // A read-only bar leaves the press to QWidget, so neither the value nor the signal changes
  // anything.
  if (!editable_) {
    QWidget::mousePressEvent(event);
    return;
  }
  const int stars = StarsAt(event->pos().x());
  bar_->setValue(ValueOf(stars));
  emit SignalPercent(stars);
}
