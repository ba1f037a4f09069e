#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

class QImage;
class QPaintDevice;
class QPainter;

// One stroke of a drawing page. Points are kept as fractions of the target
// rectangle, so a stroke renders at the same relative place on any size.
class DrawUnit {
public:
  DrawUnit(int x, int y, const QRect& target);
  virtual ~DrawUnit() = default;
  DrawUnit(const DrawUnit&) = delete;
  DrawUnit& operator=(const DrawUnit&) = delete;

  virtual bool AddPoint(int x, int y);
  virtual QPoint LastPoint() const;
  virtual void ResetDrawn() {}
  virtual int UnitType() const { return 0; }
  virtual void Draw(QPaintDevice* device, bool incremental) = 0;
  // Every pixel a full draw into an image of that size can touch lies within it.
  virtual QRect Reach(const QSize& size) const = 0;

  // Re-targets the unit to the image's whole rectangle, then draws into it.
  void RenderTo(QImage* image, bool incremental);
  // The same through a painter already open on an image of that size, so that a
  // whole layer renders with one painter.
  void RenderWith(QPainter& painter, const QSize& size, bool incremental);
  QRect DirtyRect() const { return dirty_; }
  void SetColor(const QColor& colour) { colour_ = colour; }
  QRect Target() const { return target_; }

protected:
  virtual void DrawWith(QPainter& painter, bool incremental) = 0;
  void SetTarget(const QSize& size);

  QPoint start_;
  QPoint current_;
  QColor colour_ = Qt::black;
  QRect target_;
  QRect dirty_;
};
