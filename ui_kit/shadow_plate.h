#pragma once

#include <QWidget>

class QGraphicsDropShadowEffect;

// Casts a panel's drop shadow from a sibling painted behind it, and makes the
// panel paint opaquely. A shadow effect on the panel itself would blur the
// whole panel again whenever anything inside it (a scrolling list) repaints;
// the plate is covered by the panel, so those repaints never reach it.
class ShadowPlate : public QWidget {
public:
  // Follows panel's geometry and visibility; panel must have a parent.
  ShadowPlate(QWidget* panel, const QGraphicsDropShadowEffect* shadow_template);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void Follow();

  QWidget* panel_;
};
