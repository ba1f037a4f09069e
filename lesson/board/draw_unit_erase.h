#pragma once

#include "lesson/board/stroke_unit.h"

// An eraser stroke: circles one radius apart along each segment clear the layer.
class DrawUnitErase : public StrokeUnit {
public:
  using StrokeUnit::StrokeUnit;

  int UnitType() const override { return 2; }
  int Radius() const { return radius_; }

protected:
  void DrawSegments(QPainter& painter, int first) override;
  int Pad() const override { return radius_ + 5; }

private:
  void Circle(QPainter& painter, const QPointF& centre);

  int radius_ = 0;
};
