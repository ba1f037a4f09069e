/*
 * Collects a stroke's points as fractions of the target's size, so that one stroke can be placed
 * in an image of any size. The constructor and AddPoint pass accepted points to Store, which also
 * widens the extent that Reach later scales. DrawWith has the subclass paint the segments through
 * DrawSegments, rebuilds the dirty rectangle and records in drawn_ how far it got, which is where
 * the next incremental draw takes up.
 */
#include "lesson/board/stroke_unit.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Larger than real coordinates, so the first std::min in ExtendDirty takes the point's own edge.
constexpr int kNoDirty = 9999999;
// Closer to a whole pixel than this is that pixel.
constexpr double kWholeSlack = 1e-9;

// A point stored from a whole pixel comes back as that pixel: the fraction's rounding
// must not move the integer corner of an eraser circle by one.
double Whole(double value) {
  const double whole = std::round(value);
  return std::abs(value - whole) < kWholeSlack ? whole : value;
}

}  // namespace

StrokeUnit::StrokeUnit(int x, int y, const QRect& target) : DrawUnit(x, y, target) {
  // A start outside the target leaves the stroke without points, so the other methods must cope
  // with an empty list.
  if (target_.contains(x, y)) {
    Store(x, y);
  }
}

void StrokeUnit::Store(int x, int y) {
  // Both callers have checked that the target contains the point, so neither divisor is zero.
  const QPointF point(static_cast<double>(x) / target_.width(),
                      static_cast<double>(y) / target_.height());
  // The first point sets both corners; widening from the default (0, 0) would stretch the extent
  // to the origin.
  if (points_.empty()) {
    least_ = most_ = point;
  } else {
    least_ = QPointF(std::min(least_.x(), point.x()), std::min(least_.y(), point.y()));
    most_ = QPointF(std::max(most_.x(), point.x()), std::max(most_.y(), point.y()));
  }
  points_.push_back(point);
}

bool StrokeUnit::AddPoint(int x, int y) {
  if (!target_.contains(x, y)) {
    return false;
  }
  if (!points_.empty()) {
    const QPointF last = Pixel(points_.size() - 1);
    // A point less than one pixel away in both directions adds nothing visible and is dropped; a
    // move of one pixel in either direction is kept.
    if (std::abs(x - last.x()) < 1.0 && std::abs(y - last.y()) < 1.0) {
      return false;
    }
  }
  current_ = QPoint(x, y);
  Store(x, y);
  return true;
}

QPoint StrokeUnit::LastPoint() const {
  if (points_.empty()) {
    return QPoint(-1, -1);
  }
  return Pixel(points_.size() - 1).toPoint();
}

QPointF StrokeUnit::PixelAt(size_t i, const QSize& size) const {
  return QPointF(Whole(points_[i].x() * size.width()), Whole(points_[i].y() * size.height()));
}

QPointF StrokeUnit::ClampedInto(const QPointF& pixel, const QRect& target) {
  return QPointF(std::clamp<double>(pixel.x(), target.left(), target.right()),
                 std::clamp<double>(pixel.y(), target.top(), target.bottom()));
}

QRect StrokeUnit::Reach(const QSize& size) const {
  if (points_.empty()) {
    return QRect();
  }
  const int pad = PadAt(size);
  // Rounded outwards before padding, so fractions are not cut off: a least x of 25.25 with a pad
  // of 5 starts at 20.
  const QRect reach(QPoint(static_cast<int>(std::floor(least_.x() * size.width())) - pad,
                           static_cast<int>(std::floor(least_.y() * size.height())) - pad),
                    QPoint(static_cast<int>(std::ceil(most_.x() * size.width())) + pad,
                           static_cast<int>(std::ceil(most_.y() * size.height())) + pad));
  return reach.intersected(QRect(QPoint(0, 0), size));
}

void StrokeUnit::ExtendDirty(const QPointF& centre, int pad) {
  const int x = static_cast<int>(centre.x());
  const int y = static_cast<int>(centre.y());
  dirty_left_ = std::max(0, std::min(dirty_left_, x - pad));
  dirty_top_ = std::max(0, std::min(dirty_top_, y - pad));
  dirty_right_ = std::max(dirty_right_, x + pad);
  dirty_bottom_ = std::max(dirty_bottom_, y + pad);
  dirty_ = QRect(QPoint(dirty_left_, dirty_top_), QPoint(dirty_right_, dirty_bottom_));
}

void StrokeUnit::Draw(QPaintDevice* device, bool incremental) {
  QPainter painter;
  if (!painter.begin(device)) {
    // drawn_ is left alone, so the points not painted now stay due for the next incremental draw.
    return;
  }
  DrawWith(painter, incremental);
}

void StrokeUnit::DrawWith(QPainter& painter, bool incremental) {
  dirty_ = QRect();
  dirty_left_ = dirty_top_ = kNoDirty;
  dirty_right_ = dirty_bottom_ = 0;
  const int count = static_cast<int>(points_.size());
  // A segment needs the point before it, hence at least 1. With 3 of 5 points drawn, first is 3
  // and the subclass starts at point 2, joining the new segments to the old line.
  const int first = std::max(1, incremental ? drawn_ : 0);
  if (first < count) {
    DrawSegments(painter, first);
  }
  const int pad = PadAt(target_.size());
  for (int i = first; i < count; ++i) {
    ExtendDirty(Pixel(i - 1), pad);
  }
  // The loop stops one short of the last point, which is added here. It also gives a single point,
  // or a draw with nothing new, a dirty rectangle.
  if (count > 0) {
    ExtendDirty(Pixel(count - 1), pad);
  }
  drawn_ = count;
}
