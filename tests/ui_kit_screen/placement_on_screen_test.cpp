#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/wait_until.h"
#include "tests/ui_kit/pop_up_cases.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/window_placement.h"

namespace {

// How long a window manager may take to map and place a window.
constexpr std::chrono::seconds kPlaceDeadline(5);
// How long a window may take to learn where it stands once it is mapped.
constexpr std::chrono::seconds kLearnDeadline(2);

// Where the X server shows the window, whatever the window believes.
QRect OnXScreen(const QWidget* window) {
  QProcess tool;
  tool.start("xdotool", {"getwindowgeometry", "--shell", QString::number(window->winId())});
  if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit ||
      tool.exitCode() != 0) {
    return QRect();
  }
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n')) {
    const QString value = line.section('=', 1);
    if (line.startsWith("X=")) {
      x = value.toInt();
    } else if (line.startsWith("Y=")) {
      y = value.toInt();
    } else if (line.startsWith("WIDTH=")) {
      width = value.toInt();
    } else if (line.startsWith("HEIGHT=")) {
      height = value.toInt();
    }
  }
  return QRect(x, y, width, height);
}

// The test's own window manager on the X display: openbox reparents every window
// into a frame, as the desktops the program runs on do.
class PlacementOnScreenTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    skip_reason_.clear();
    if (QGuiApplication::platformName() != "xcb") {
      skip_reason_ = "needs an X display; ctest runs this under xvfb-run -a";
      return;
    }
    if (QStandardPaths::findExecutable("openbox").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty()) {
      skip_reason_ = "needs openbox and xdotool (scripts/install-deps)";
      return;
    }
    ready_folder_ = std::make_unique<QTemporaryDir>();
    const QString ready = QDir(ready_folder_->path()).filePath("ready");
    window_manager_ = std::make_unique<QProcess>();
    window_manager_->start("openbox", {"--sm-disable", "--startup", "touch " + ready});
    if (!WaitUntil([&ready] { return QFile::exists(ready); })) {
      skip_reason_ = "openbox did not start on the display";
      return;
    }
    InstallWindowPlacement();
  }

  static void TearDownTestSuite() {
    if (window_manager_ != nullptr) {
      window_manager_->terminate();
      window_manager_->waitForFinished(10000);
    }
    window_manager_.reset();
    ready_folder_.reset();
  }

  void SetUp() override {
    if (!skip_reason_.empty()) {
      GTEST_SKIP() << skip_reason_;
    }
  }

  static std::string skip_reason_;
  static std::unique_ptr<QProcess> window_manager_;
  static std::unique_ptr<QTemporaryDir> ready_folder_;
};

std::string PlacementOnScreenTest::skip_reason_;
std::unique_ptr<QProcess> PlacementOnScreenTest::window_manager_;
std::unique_ptr<QTemporaryDir> PlacementOnScreenTest::ready_folder_;

// The program's windows get their native window before they are placed (the
// window registry asks for it) and are placed before they are mapped: a window
// manager that reparents them may then report them where their frame first stood.
// Each pop-up must still land on its window wherever the window stands: at the
// screen's origin, in its middle, at its right edge and at its bottom edge.
TEST_F(PlacementOnScreenTest, EveryPopUpLandsOnItsWindowWhereverTheWindowStands) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize size(1040, 710);
  const std::vector<std::pair<const char*, QPoint>> places = {
      {"origin", area.topLeft()},
      {"middle", area.center() - QPoint(size.width() / 2, size.height() / 2)},
      {"right edge", QPoint(area.right() + 1 - size.width(), area.top() + 120)},
      {"bottom edge", QPoint(area.left() + 90, area.bottom() + 1 - size.height())}};
  for (const auto& [place_name, place] : places) {
    SCOPED_TRACE(place_name);
    StandInMainWindow owner(size);
    owner.winId();
    owner.move(place);
    owner.show();
    ASSERT_TRUE(WaitUntil([&owner] { return owner.windowHandle()->isExposed(); }, kPlaceDeadline));
    EXPECT_TRUE(WaitUntil([&owner, place = place] { return OnXScreen(&owner).topLeft() == place; },
                          kPlaceDeadline))
        << "the window manager shows it at " << RectText(OnXScreen(&owner));
    // The window manager's last word on the window's place may still be on its way.
    WaitUntil([&owner] { return owner.geometry() == OnXScreen(&owner); }, kLearnDeadline);
    const QRect owner_on_screen = OnXScreen(&owner);
    SetMainWindowAccess({[](bool) {}, [&owner] { return &owner; }});
    for (const PopUpCase& pop_up_case : PopUpCases()) {
      SCOPED_TRACE(pop_up_case.name);
      owner.activateWindow();
      ASSERT_TRUE(WaitUntil([&owner] { return QApplication::activeWindow() == &owner; }));
      QWidget* pop_up = pop_up_case.open(owner);
      ASSERT_NE(pop_up, nullptr);
      const QRect expected = pop_up_case.expected(owner, owner_on_screen, *pop_up);
      WaitUntil([pop_up, &expected] { return OnXScreen(pop_up) == expected; }, kLearnDeadline);
      const QRect shown = OnXScreen(pop_up);
      EXPECT_EQ(shown, expected) << "shown at " << RectText(shown) << ", expected at "
                                 << RectText(expected) << ", the window at "
                                 << RectText(owner_on_screen);
      EXPECT_TRUE(area.contains(shown)) << RectText(shown);
      ClosePopUp(pop_up);
    }
    SetMainWindowAccess({});
  }
}

}  // namespace
