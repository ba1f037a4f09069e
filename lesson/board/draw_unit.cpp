/*
 * Tracks a stroke's latest point and its target rectangle, and re-targets the stroke before each
 * render.
 */
#include "lesson/board/draw_unit.h"

#include <QImage>
#include <QPainter>

namespace {

// A unit always has an area to normalise in, even on a page without one.
QRect UsableTarget(const QRect& target) {
  if (target.width() <= 0 || target.height() <= 0) {
    // The second point is the inclusive bottom right corner, so this rectangle is 30 wide and 40
    // high.
    return QRect(QPoint(0, 0), QPoint(29, 39));
  }
  return target;
}

}  // namespace

DrawUnit::DrawUnit(int x, int y, const QRect& target)
    : start_(x, y), current_(x, y), target_(UsableTarget(target)) {}

bool DrawUnit::AddPoint(int x, int y) {
  current_ = QPoint(x, y);
  return true;
}

QPoint DrawUnit::LastPoint() const { return current_; }

void DrawUnit::SetTarget(const QSize& size) {
  // An empty size keeps the previous target, so target_ always has a positive width and height.
  if (size.width() > 0 && size.height() > 0) {
    target_ = QRect(QPoint(0, 0), size);
  }
}

void DrawUnit::RenderTo(QImage* image, bool incremental) {
  SetTarget(image->size());
  Draw(image, incremental);
}

void DrawUnit::RenderWith(QPainter& painter, const QSize& size, bool incremental) {
  SetTarget(size);
  DrawWith(painter, incremental);
}
