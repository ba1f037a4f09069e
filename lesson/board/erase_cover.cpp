#include "lesson/board/erase_cover.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lesson/board/draw_unit_erase.h"

namespace {

constexpr size_t kFromStart = std::numeric_limits<size_t>::max();
// Pixels this far inside a circle's edge are surely cleared, however it is rasterised.
constexpr double kEdgeSlack = 2.0;
constexpr int kLeastSide = 4;
constexpr int kSidesPerRadius = 3;

// The first tile that starts at or after offset, and the last that ends at or before it.
int FirstFrom(int offset, int side) { return offset <= 0 ? 0 : (offset + side - 1) / side; }
int LastUntil(int offset, int side) { return offset < 0 ? -1 : (offset + 1) / side - 1; }

}  // namespace

// Tiles a third of the radius wide fit several to a circle.
EraseCover::EraseCover(const QRect& area, const QSize& size)
    : area_(area),
      size_(size),
      side_(std::max(kLeastSide, DrawUnitErase::RadiusAt(size.height()) / kSidesPerRadius)),
      columns_((area.width() + side_ - 1) / side_),
      rows_((area.height() + side_ - 1) / side_),
      from_(static_cast<size_t>(std::max(0, columns_ * rows_)), kFromStart),
      uncleared_(std::max(0, columns_ * rows_)) {}

bool EraseCover::Add(const DrawUnitErase& eraser, size_t index) {
  eraser.EachCircle(QRect(QPoint(0, 0), size_), 1,
                    [this, index](const QPointF& /*centre*/, const QRect& square) {
                      // The square inside the circle, less the slack.
                      const double radius = square.width() / 2.0;
                      const double half = (radius - kEdgeSlack) / std::sqrt(2.0);
                      if (half <= 0) {
                        return;
                      }
                      const double x = square.x() + radius;
                      const double y = square.y() + radius;
                      Clear(QRect(QPoint(static_cast<int>(std::ceil(x - half)),
                                         static_cast<int>(std::ceil(y - half))),
                                  QPoint(static_cast<int>(std::floor(x + half)) - 1,
                                         static_cast<int>(std::floor(y + half)) - 1)),
                            index);
                    });
  return uncleared_ > 0;
}

// The tiles wholly inside pixels, the last column and row ending at the area's edge.
void EraseCover::Clear(const QRect& pixels, size_t index) {
  const int left = FirstFrom(pixels.left() - area_.left(), side_);
  const int top = FirstFrom(pixels.top() - area_.top(), side_);
  int right = std::min(columns_ - 1, LastUntil(pixels.right() - area_.left(), side_));
  int bottom = std::min(rows_ - 1, LastUntil(pixels.bottom() - area_.top(), side_));
  if (pixels.right() >= area_.right()) {
    right = columns_ - 1;
  }
  if (pixels.bottom() >= area_.bottom()) {
    bottom = rows_ - 1;
  }
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      size_t& from = from_[static_cast<size_t>(row * columns_ + column)];
      if (from == kFromStart) {
        from = index;
        --uncleared_;
      }
    }
  }
}

bool EraseCover::Shows(const QRect& reach, size_t index) const {
  const QRect seen = reach.intersected(area_);
  if (seen.isEmpty()) {
    return false;
  }
  const int left = (seen.left() - area_.left()) / side_;
  const int right = (seen.right() - area_.left()) / side_;
  const int top = (seen.top() - area_.top()) / side_;
  const int bottom = (seen.bottom() - area_.top()) / side_;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const size_t from = from_[static_cast<size_t>(row * columns_ + column)];
      if (from == kFromStart || from <= index) {
        return true;
      }
    }
  }
  return false;
}
