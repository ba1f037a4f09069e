#include "lesson/board/draw_unit_erase.h"

#include <QLineF>
#include <QPainter>
#include <algorithm>

namespace {

constexpr double kRadiusOfHeight = 0.05;
const QColor kClear(255, 255, 255, 0);

}  // namespace

void DrawUnitErase::DrawSegments(QPainter& painter, int first) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.setPen(QPen(kClear, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(QBrush(kClear, Qt::SolidPattern));
  const size_t count = Points().size();
  for (size_t i = first; i < count; ++i) {
    const QPointF from = Pixel(i - 1);
    const QPointF to = Pixel(i);
    const double distance = QLineF(from, to).length();
    if (distance == 0) {
      continue;
    }
    // At least one pixel: a zero radius never stepped along the segment.
    radius_ = std::max(1, static_cast<int>(target_.height() * kRadiusOfHeight));
    const double step = radius_ / distance;
    const QPointF near = Clamped(from);
    const QPointF far = Clamped(to);
    Circle(painter, from);
    for (double t = step; t < 1; t += step) {
      Circle(painter, far * (1 - t) + near * t);
    }
    Circle(painter, to);
  }
}

void DrawUnitErase::Circle(QPainter& painter, const QPointF& centre) {
  const int side = 2 * radius_;
  painter.drawEllipse(QRect(static_cast<int>(centre.x() - radius_),
                            static_cast<int>(centre.y() - radius_), side, side));
  ExtendDirty(centre, radius_ + 5);
}
