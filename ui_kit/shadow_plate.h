#pragma once

#include <QImage>
#include <QMargins>
#include <QWidget>

class QGraphicsDropShadowEffect;

// Casts a panel's drop shadow from a sibling painted behind it, and makes the
// panel paint opaquely. The shadow is blurred once per look, around a small
// square, and painted as a nine-patch: a panel of any size costs the same to
// paint, and the panel's own repaints (a scrolling list) never reach it.
class ShadowPlate : public QWidget {
public:
  // Follows panel's geometry and visibility; panel must have a parent.
  ShadowPlate(QWidget* panel, const QGraphicsDropShadowEffect* shadow_template);

  // The blurred square a look's nine-patch is cut from: the shadow outside the
  // square, transparent inside it.
  struct Patch {
    QImage image;
    QMargins margins;  // how far the shadow reaches past the square
    int inner = 0;     // corner depth inside the square, past which edges are flat
  };

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void Follow();

  QWidget* panel_;
  const Patch* patch_;
};
