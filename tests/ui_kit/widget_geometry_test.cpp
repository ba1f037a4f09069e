/*
 * Checks that a widget is centred on another by screen position, whether it is a child or a
 * top-level window.
 */
#include "ui_kit/widget_geometry.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

QPoint GlobalCentre(const QWidget& widget) {
  return widget.mapToGlobal(QPoint(widget.width() / 2, widget.height() / 2));
}

TEST(MoveWidgetToCenterTest, CentresAChildOverAWidgetOfAnotherParent) {
  QWidget window;
  window.setGeometry(40, 30, 600, 400);
  auto* left = new QWidget(&window);
  left->setGeometry(10, 20, 200, 300);
  auto* right = new QWidget(&window);
  right->setGeometry(300, 50, 250, 250);
  auto* panel = new QWidget(left);
  panel->resize(101, 61);

  // The centre of right is (425, 175) in window and (415, 155) in left, the panel's parent, so the
  // panel moves to (365, 125).
  MoveWidgetToCenter(panel, right);
  // Half of 101 is 50, half of 61 is 30.
  EXPECT_EQ(panel->mapToGlobal(QPoint(50, 30)), GlobalCentre(*right));
}

TEST(MoveWidgetToCenterTest, TopLevelWindowUsesScreenCoordinates) {
  QWidget reference;
  reference.setGeometry(100, 100, 400, 300);
  QWidget popup;
  popup.resize(101, 51);
  MoveWidgetToCenter(&popup, &reference);
  const QPoint centre = GlobalCentre(reference);
  // The centre is (300, 250), which gives (250, 225).
  EXPECT_EQ(popup.pos(), QPoint(centre.x() - 50, centre.y() - 25));
}

}  // namespace
