#pragma once

#include "lesson/board/stroke_unit.h"

// A pen stroke: an antialiased line 1.5 pixels wide in the unit's colour.
class DrawUnitPen : public StrokeUnit {
public:
  using StrokeUnit::StrokeUnit;

  int UnitType() const override { return 1; }

protected:
  void DrawSegments(QPainter& painter, int first) override;
  int PadAt(const QSize& /*size*/) const override { return 5; }
};
