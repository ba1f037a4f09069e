/*
 * Paints an eraser stroke as circles that clear the layer and extends the dirty area around each
 * one.
 */
#include "lesson/board/draw_unit_erase.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr double kRadiusOfHeight = 0.05;
const QColor kClear(255, 255, 255, 0);

}  // namespace

void DrawUnitErase::DrawSegments(QPainter& painter, int first) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Clear mode makes covered pixels fully transparent, whatever the pen and brush colours.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.setPen(QPen(kClear, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(QBrush(kClear, Qt::SolidPattern));
  radius_ = RadiusAt(target_.height());
  EachCircle(target_, first, [this, &painter](const QPointF& centre, const QRect& square) {
    painter.drawEllipse(square);
    ExtendDirty(centre, radius_ + 5);
  });
}

int DrawUnitErase::RadiusAt(int height) {
  // A height of 610 gives 30.5, cut to 30; a height of 10 gives 0.5, cut to 0 and raised to 1.
  return std::max(1, static_cast<int>(height * kRadiusOfHeight));
}
