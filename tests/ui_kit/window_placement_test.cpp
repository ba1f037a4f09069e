#include "ui_kit/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "ui_kit/s_toast.h"

namespace {

QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

std::string Text(const QRect& rect) {
  return QString("%1,%2 %3x%4")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height())
      .toStdString();
}

// Whether the window's frame stands centred on around, to the pixel.
bool CentredOn(const QWidget& window, const QRect& around) {
  return (window.frameGeometry().center() - around.center()).manhattanLength() <= 2;
}

class WindowPlacementTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InstallWindowPlacement(); }
};

TEST_F(WindowPlacementTest, FirstShownWindowsAreCentredOnceUnlessPlaced) {
  QWidget window;
  window.setFixedSize(300, 200);
  window.show();
  EXPECT_TRUE(CentredOn(window, ScreenArea())) << Text(window.frameGeometry());
  // The teacher moved it: showing it again keeps it where she put it.
  window.hide();
  window.move(10, 20);
  window.show();
  EXPECT_EQ(window.pos(), QPoint(10, 20));

  QWidget placed;
  placed.setFixedSize(300, 200);
  placed.move(5, 6);
  placed.show();
  EXPECT_EQ(placed.pos(), QPoint(5, 6)) << "a window that placed itself";
}

TEST_F(WindowPlacementTest, DialogsAreCentredOnTheirOpenerInsideTheScreen) {
  const QRect area = ScreenArea();
  QWidget opener;
  opener.setGeometry(area.x() + 40, area.y() + 30, 400, 300);
  opener.show();
  QDialog dialog(&opener);
  dialog.setFixedSize(200, 150);
  dialog.show();
  EXPECT_TRUE(CentredOn(dialog, opener.frameGeometry())) << Text(dialog.frameGeometry());

  // An opener at the screen's edge: the dialog stays whole on the screen.
  opener.move(area.right() - 100, area.y() + 30);
  QDialog edge(&opener);
  edge.setFixedSize(200, 150);
  edge.show();
  EXPECT_EQ(edge.frameGeometry().right(), area.right()) << Text(edge.frameGeometry());
  EXPECT_EQ(edge.frameGeometry().center().y(), opener.frameGeometry().center().y());
}

// A box opened while a window's drop-down panel is in front: on the panel's window
// for a marked panel, on the tool window itself for any other.
TEST_F(WindowPlacementTest, BoxFromAPanelIsCentredOnTheWindowItBelongsTo) {
  const QRect area = ScreenArea();
  QWidget owner;
  owner.setGeometry(area.x() + 20, area.y() + 20, 600, 400);
  owner.show();
  for (bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "panel" : "tool window");
    QWidget tool(&owner, Qt::Tool | Qt::FramelessWindowHint);
    tool.setGeometry(owner.geometry().right() - 160, owner.geometry().top() + 60, 150, 150);
    if (marked) {
      MarkAsPanel(&tool);
    }
    tool.show();
    QApplication::setActiveWindow(&tool);
    QDialog box;
    box.setFixedSize(400, 150);
    box.show();
    const QWidget* opener = marked ? &owner : &tool;
    EXPECT_EQ(OpenerOf(&box), opener);
    EXPECT_TRUE(CentredOn(box, opener->frameGeometry())) << Text(box.frameGeometry());
  }
}

TEST_F(WindowPlacementTest, ToastStandsOverTheWindowInFront) {
  const QRect area = ScreenArea();
  QWidget front;
  front.setGeometry(area.x() + 20, area.y() + 10, 500, 400);
  front.show();
  QApplication::setActiveWindow(&front);
  SToast* toast = SToast::GetInstance();
  toast->setMessageVDuration("saved", 1000);
  EXPECT_TRUE(CentredOn(*toast, front.frameGeometry())) << Text(toast->frameGeometry());
  toast->DisplayTimer().stop();
  toast->OpacityAnimation().stop();
  toast->hide();
}

}  // namespace
