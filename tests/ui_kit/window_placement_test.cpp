#include "ui_kit/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pop_up_cases.h"
#include "tests/support/wait_until.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/s_toast.h"

namespace {

QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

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
  EXPECT_TRUE(CentredOn(window, ScreenArea())) << RectText(window.frameGeometry());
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
  EXPECT_TRUE(CentredOn(dialog, opener.frameGeometry())) << RectText(dialog.frameGeometry());

  // An opener at the screen's edge: the dialog stays whole on the screen.
  opener.move(area.right() - 100, area.y() + 30);
  QDialog edge(&opener);
  edge.setFixedSize(200, 150);
  edge.show();
  EXPECT_EQ(edge.frameGeometry().right(), area.right()) << RectText(edge.frameGeometry());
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
    EXPECT_TRUE(CentredOn(box, opener->frameGeometry())) << RectText(box.frameGeometry());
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
  EXPECT_TRUE(CentredOn(*toast, front.frameGeometry())) << RectText(toast->frameGeometry());
  toast->DisplayTimer().stop();
  toast->OpacityAnimation().stop();
  toast->hide();
}

// Where a window of that size stands to see its pop-ups land: at the screen's
// origin, in its middle, at its right edge and at its bottom edge.
std::vector<std::pair<const char*, QPoint>> OwnerPlaces(const QRect& area, const QSize& size) {
  return {{"origin", area.topLeft()},
          {"middle", area.center() - QPoint(size.width() / 2, size.height() / 2)},
          {"right edge", QPoint(area.right() + 1 - size.width(), area.top() + 40)},
          {"bottom edge", QPoint(area.left() + 30, area.bottom() + 1 - size.height())}};
}

TEST_F(WindowPlacementTest, EveryPopUpLandsOnItsWindowWhereverTheWindowStands) {
  const QRect area = ScreenArea();
  const QSize size(560, 360);
  for (const auto& [place_name, place] : OwnerPlaces(area, size)) {
    StandInMainWindow owner(size);
    owner.move(place);
    owner.show();
    SetMainWindowAccess({[](bool) {}, [&owner] { return &owner; }});
    for (const PopUpCase& pop_up_case : PopUpCases()) {
      SCOPED_TRACE(std::string(place_name) + ", " + pop_up_case.name);
      // The pop-up before went with the activation; the window gets it back.
      QCoreApplication::processEvents();
      QApplication::setActiveWindow(&owner);
      QWidget* pop_up = pop_up_case.open(owner);
      ASSERT_NE(pop_up, nullptr);
      EXPECT_EQ(pop_up->frameGeometry(),
                pop_up_case.expected(owner, owner.frameGeometry(), *pop_up));
      EXPECT_TRUE(area.contains(pop_up->frameGeometry())) << RectText(pop_up->frameGeometry());
      ClosePopUp(pop_up);
    }
    SetMainWindowAccess({});
  }
}

TEST(KeepInsideTest, NearestPlaceInsideTheArea) {
  const QRect area(0, 0, 800, 600);
  const struct {
    const char* name;
    QRect wanted;
    QPoint expected;
  } cases[] = {
      {"inside stays", QRect(100, 50, 200, 100), QPoint(100, 50)},
      {"past the right edge", QRect(700, 50, 200, 100), QPoint(600, 50)},
      {"past the bottom edge", QRect(100, 550, 200, 100), QPoint(100, 500)},
      {"before the origin", QRect(-30, -5, 200, 100), QPoint(0, 0)},
      {"larger than the area", QRect(50, 50, 900, 700), QPoint(0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeepInside(c.wanted, area), c.expected) << c.name;
  }
}

// Lists and menus near the screen's edges open to the side that has room.
TEST_F(WindowPlacementTest, ListsAndMenusAtTheEdgeOpenToTheSideWithRoom) {
  const QRect area = ScreenArea();
  QWidget owner(nullptr, Qt::FramelessWindowHint);
  owner.setGeometry(area.left() + 100, area.bottom() + 1 - 100, 300, 100);
  auto* anchor = new QWidget(&owner);
  anchor->setGeometry(10, 60, 80, 30);
  owner.show();
  QWidget list(nullptr, Qt::Popup);
  list.resize(80, 150);
  PlaceBelow(&list, anchor, BelowAnchor::kLeftAligned);
  EXPECT_EQ(list.frameGeometry().bottom() + 1, anchor->mapToGlobal(QPoint(0, 0)).y())
      << "above the anchor: " << RectText(list.frameGeometry());

  QWidget menu(nullptr, Qt::FramelessWindowHint);
  menu.resize(120, 90);
  const QPoint corner(area.right() - 20, area.bottom() - 10);
  PlaceAtPoint(&menu, corner);
  EXPECT_EQ(menu.frameGeometry().bottomRight(), corner) << RectText(menu.frameGeometry());
}

// A window system that reports a window elsewhere before the window is first
// mapped (a reparenting window manager does) must not keep it there: the window
// would take itself for standing there and place all its pop-ups from there.
TEST_F(WindowPlacementTest, AWindowReportedElsewhereBeforeItsMapIsPlacedAgain) {
  const QRect area = ScreenArea();
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.resize(300, 200);
  window.winId();
  const QPoint placed = area.topLeft() + QPoint(120, 90);
  window.move(placed);
  window.show();
  window.windowHandle()->setPosition(area.topLeft());
  ASSERT_TRUE(WaitUntil([&window] { return window.windowHandle()->isExposed(); }));
  EXPECT_TRUE(WaitUntil([&window, placed] { return window.pos() == placed; }))
      << "still at " << window.pos().x() << "," << window.pos().y();
}

TEST_F(WindowPlacementTest, BoxOpenedWhileANoticeIsInFrontStandsOnTheWindowBeforeIt) {
  const QRect area = ScreenArea();
  QWidget main_window(nullptr, Qt::FramelessWindowHint);
  main_window.setGeometry(area.left() + 30, area.top() + 20, 500, 400);
  main_window.show();
  QApplication::setActiveWindow(&main_window);
  QWidget notice(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  MarkAsNotice(&notice);
  notice.setGeometry(area.right() - 200, area.bottom() - 120, 200, 120);
  notice.show();
  QApplication::setActiveWindow(&notice);
  QDialog box;
  box.setFixedSize(300, 150);
  EXPECT_EQ(OpenerOf(&box), &main_window);
  box.show();
  EXPECT_TRUE(CentredOn(box, main_window.frameGeometry())) << RectText(box.frameGeometry());
}

}  // namespace
