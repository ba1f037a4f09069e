#pragma once

#include <QPointF>
#include <vector>

#include "lesson/board/draw_unit.h"

// What pen and eraser strokes share: the normalised points, the count already
// drawn (so that a stroke being drawn paints only its new segments) and the
// dirty rectangle of the last draw.
class StrokeUnit : public DrawUnit {
public:
  StrokeUnit(int x, int y, const QRect& target);

  bool AddPoint(int x, int y) override;
  QPoint LastPoint() const override;
  void ResetDrawn() override { drawn_ = 0; }
  void Draw(QPaintDevice* device, bool incremental) override;

  const std::vector<QPointF>& Points() const { return points_; }

protected:
  void DrawWith(QPainter& painter, bool incremental) override;
  // Draws the segments from point first - 1 on; first is at least 1.
  virtual void DrawSegments(QPainter& painter, int first) = 0;
  // How far beyond a collected point the dirty rectangle reaches.
  virtual int Pad() const = 0;

  QPointF Pixel(size_t i) const;
  QPointF Clamped(const QPointF& pixel) const;
  void ExtendDirty(const QPointF& centre, int pad);

private:
  std::vector<QPointF> points_;
  int drawn_ = 0;
  int dirty_left_ = 0;
  int dirty_top_ = 0;
  int dirty_right_ = 0;
  int dirty_bottom_ = 0;
};
