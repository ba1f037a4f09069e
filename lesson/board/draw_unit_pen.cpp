#include "lesson/board/draw_unit_pen.h"

#include <QPainter>
#include <QPolygonF>

void DrawUnitPen::DrawSegments(QPainter& painter, int first) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setPen(QPen(colour_, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const size_t count = Points().size();
  QPolygonF line;
  line.reserve(static_cast<int>(count) - first + 1);
  for (size_t i = first - 1; i < count; ++i) {
    line.append(Clamped(Pixel(i)));
  }
  // One polyline for the segments: joined the way single lines with round caps meet.
  painter.drawPolyline(line);
}
