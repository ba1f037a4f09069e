#pragma once

#include <QLineF>
#include <QRect>

#include "lesson/board/stroke_unit.h"

// An eraser stroke: circles one radius apart along each segment clear the layer.
class DrawUnitErase : public StrokeUnit {
public:
  static constexpr int kType = 2;

  using StrokeUnit::StrokeUnit;

  int UnitType() const override { return kType; }
  int Radius() const { return radius_; }
  // The circles' radius in an image of that height: at least one pixel, since a zero
  // radius never steps along a segment.
  static int RadiusAt(int height);
  // Calls each(centre, square) for the circles, in drawing order, that the segments
  // from point first - 1 on paint when the stroke is drawn into target.
  template <typename Each>
  void EachCircle(const QRect& target, int first, Each each) const;

protected:
  void DrawSegments(QPainter& painter, int first) override;
  int PadAt(const QSize& size) const override { return RadiusAt(size.height()) + 5; }

private:
  int radius_ = 0;
};

template <typename Each>
void DrawUnitErase::EachCircle(const QRect& target, int first, Each each) const {
  const int radius = RadiusAt(target.height());
  auto circle = [&each, radius](const QPointF& centre) {
    each(centre, QRect(static_cast<int>(centre.x() - radius), static_cast<int>(centre.y() - radius),
                       2 * radius, 2 * radius));
  };
  const size_t count = Points().size();
  for (size_t i = first; i < count; ++i) {
    const QPointF from = PixelAt(i - 1, target.size());
    const QPointF to = PixelAt(i, target.size());
    const double distance = QLineF(from, to).length();
    if (distance == 0) {
      continue;
    }
    const double step = radius / distance;
    const QPointF near = ClampedInto(from, target);
    const QPointF far = ClampedInto(to, target);
    circle(from);
    for (double t = step; t < 1; t += step) {
      circle(far * (1 - t) + near * t);
    }
    circle(to);
  }
}
