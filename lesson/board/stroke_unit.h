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
  QRect Reach(const QSize& size) const override;

  const std::vector<QPointF>& Points() const { return points_; }

protected:
  void DrawWith(QPainter& painter, bool incremental) override;
  // Draws the segments from point first - 1 on; first is at least 1.
  virtual void DrawSegments(QPainter& painter, int first) = 0;
  // How far beyond its points the unit paints when drawn into an image of that size;
  // the dirty rectangle reaches as far beyond each collected point.
  virtual int PadAt(const QSize& size) const = 0;

  QPointF Pixel(size_t i) const { return PixelAt(i, target_.size()); }
  // Point i in pixels of an image of that size.
  QPointF PixelAt(size_t i, const QSize& size) const;
  QPointF Clamped(const QPointF& pixel) const { return ClampedInto(pixel, target_); }
  static QPointF ClampedInto(const QPointF& pixel, const QRect& target);
  void ExtendDirty(const QPointF& centre, int pad);

private:
  void Store(int x, int y);

  std::vector<QPointF> points_;
  QPointF least_;  // the normalised points' extent
  QPointF most_;
  int drawn_ = 0;
  int dirty_left_ = 0;
  int dirty_top_ = 0;
  int dirty_right_ = 0;
  int dirty_bottom_ = 0;
};
