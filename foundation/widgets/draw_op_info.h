#pragma once

#include <QColor>
#include <QMetaType>
#include <list>

// One whiteboard drawing operation; x and y are fractions of the drawing area.
struct DrawOpInfo {
  int32_t type = 0;
  double x = 0.0;
  double y = 0.0;
  QColor color;
};

using DrawOpList = std::list<DrawOpInfo>;

Q_DECLARE_METATYPE(DrawOpInfo)
Q_DECLARE_METATYPE(DrawOpList)
