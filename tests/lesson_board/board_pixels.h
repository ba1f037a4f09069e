#pragma once

#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QRect>
#include <QWidget>
#include <QCoreApplication>

#include "foundation/widgets/draw_op_info.h"

// Pixels with any ink (alpha above 0) inside rect of image.
inline int InkIn(const QImage& image, const QRect& rect) {
  int count = 0;
  const QRect inside = rect.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
  }
  return count;
}

inline int InkIn(const QImage& image) { return InkIn(image, image.rect()); }

inline DrawOpInfo Op(int type, double x = 0, double y = 0, QColor colour = QColor()) {
  DrawOpInfo op;
  op.type = type;
  op.x = x;
  op.y = y;
  op.color = colour;
  return op;
}

// A horizontal pen stroke at height y from x0 to x1, in page fractions.
inline DrawOpList Line(double x0, double x1, double y, int down = 1) {
  return {Op(down, x0, y), Op(down + 1, (x0 + x1) / 2, y), Op(down + 1, x1, y),
          Op(down + 2, x1, y)};
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}
