/*
 * Checks dragging a window by the mouse, first in WindowDrag alone and then in the windows that
 * use it. A left press asks the window system to move the window; if it declines, the window
 * follows the mouse moves itself until release. Events are built by hand, with global positions
 * that match where the window stands.
 */
#include "ui_kit/window_drag.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ui_kit/image_clip_window.h"
#include "ui_kit/image_view_form.h"
#include "ui_kit/msg_box.h"
#include "ui_kit/video_player_form_ex.h"

namespace {

const QPoint kStep(30, 40);

void SendMouse(QWidget* window, QEvent::Type type, Qt::MouseButton button, const QPoint& pos,
               const QPoint& global) {
  // A release event reports the buttons still held after it, so here there are none.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, pos, global, button, held, Qt::NoModifier);
  QApplication::sendEvent(window, &event);
}

// Local (5, 5) is global (105, 105) for a window at (100, 100), where the tests below put theirs.
QMouseEvent Press(Qt::MouseButton button) {
  return QMouseEvent(QEvent::MouseButtonPress, QPoint(5, 5), QPoint(105, 105), button, button,
                     Qt::NoModifier);
}

// The local position is left at (0, 0): following has to work from the global position. A move
// names no button of its own, just those held.
QMouseEvent MoveTo(const QPoint& global, Qt::MouseButtons held) {
  return QMouseEvent(QEvent::MouseMove, QPoint(), global, Qt::NoButton, held, Qt::NoModifier);
}

TEST(WindowDragTest, TheWindowSystemMovesWhereItCanAndTheWindowFollowsElsewhere) {
  struct Case {
    bool system_moves;
    Qt::MouseButton button;
    WindowDrag::Start expected;
    int expected_asks;
  };
  // The last column shows that a press of another button does not even ask the window system,
  // whatever it would answer.
  const Case cases[] = {
      {true, Qt::LeftButton, WindowDrag::Start::kBySystem, 1},
      {false, Qt::LeftButton, WindowDrag::Start::kFollowing, 1},
      {true, Qt::RightButton, WindowDrag::Start::kNone, 0},
      {false, Qt::MiddleButton, WindowDrag::Start::kNone, 0},
  };
  for (const Case& c : cases) {
    QWidget window;
    window.move(100, 100);
    int asks = 0;
    WindowDrag drag(&window, [&asks, &c]() {
      ++asks;
      return c.system_moves;
    });
    const QMouseEvent press = Press(c.button);
    EXPECT_EQ(drag.Press(&press), c.expected) << c.system_moves << " " << c.button;
    EXPECT_EQ(asks, c.expected_asks);
    const bool follows = c.expected == WindowDrag::Start::kFollowing;
    EXPECT_EQ(drag.IsFollowing(), follows);
    const QMouseEvent move = MoveTo(QPoint(105, 105) + kStep, Qt::LeftButton);
    // Move returns true just when the window follows. In the case moved by the system it must
    // leave the position alone, or both would move the window.
    EXPECT_EQ(drag.Move(&move), follows);
    // When it follows, the window ends at (100, 100) + (30, 40) = (130, 140).
    EXPECT_EQ(window.pos(), follows ? QPoint(100, 100) + kStep : QPoint(100, 100));
  }
}

TEST(WindowDragTest, FollowsOnlyWhileTheLeftButtonIsHeldAndUntilRelease) {
  QWidget window;
  window.move(100, 100);
  WindowDrag drag(&window, []() { return false; });
  const QMouseEvent press = Press(Qt::LeftButton);
  drag.Press(&press);
  // The drag has begun, but no button is held in this move, as when the release went unnoticed, so
  // the window must stay.
  const QMouseEvent hover = MoveTo(QPoint(105, 105) + kStep, Qt::NoButton);
  EXPECT_FALSE(drag.Move(&hover));
  EXPECT_EQ(window.pos(), QPoint(100, 100));
  drag.Release();
  // The left button counts as held here, so it is Release() alone that keeps the window in place.
  const QMouseEvent late = MoveTo(QPoint(105, 105) + kStep, Qt::LeftButton);
  EXPECT_FALSE(drag.Move(&late));
  EXPECT_EQ(window.pos(), QPoint(100, 100));
}

// A point of the clip window that is on none of its corner handles.
QPoint OffTheHandles(QWidget* window) {
  const char* handles[] = {"lab_top_left", "lab_top_right", "lab_bottom_left", "lab_bottom_right"};
  // Tries points down the vertical middle line, 4 pixels apart, and takes the first that lies on
  // no handle. If there is none, the result is (0, 0).
  for (int y = 0; y < window->height(); y += 4) {
    const QPoint point(window->width() / 2, y);
    bool on_handle = false;
    for (const char* name : handles) {
      on_handle |= window->findChild<QLabel*>(name)->geometry().contains(point);
    }
    if (!on_handle) {
      return point;
    }
  }
  return QPoint();
}

// Every window that drags itself: pressed where it allows a drag, it follows
// the mouse (the offscreen platform has no system move) and stops on release.
TEST(WindowDragTest, EveryWindowThatDragsItselfFollowsTheMouseUntilRelease) {
  struct Case {
    const char* what;
    std::function<QWidget*()> make;
    std::function<QPoint(QWidget*)> grab;
  };
  // Returns the window so that making and initialising it fit into one expression. The message box
  // is made without this step.
  const auto init = [](BaseWindow* window) {
    window->InitWindow();
    return window;
  };
  const Case cases[] = {
      {"message box", [] { return new MsgBox(); }, [](QWidget*) { return QPoint(30, 30); }},
      {"video player", [&] { return init(new VideoPlayerFormEx()); },
       [](QWidget*) { return QPoint(500, 20); }},
      {"picture viewer", [&] { return init(new ImageViewForm()); },
       [](QWidget*) { return QPoint(10, 10); }},
      {"picture clip window", [&] { return init(new ImageClipWindow()); }, &OffTheHandles},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QWidget> window(c.make());
    // The unique_ptr owns the window; if closing deleted it as well, it would be deleted twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->move(100, 100);
    window->show();
    // Read back after show() rather than taken as (100, 100), so the checks measure the distance
    // moved.
    const QPoint origin = window->pos();
    const QPoint grab = c.grab(window.get());
    const QPoint global = window->mapToGlobal(grab);

    SendMouse(window.get(), QEvent::MouseButtonPress, Qt::LeftButton, grab, global);
    SendMouse(window.get(), QEvent::MouseMove, Qt::LeftButton, grab + kStep, global + kStep);
    EXPECT_EQ(window->pos(), origin + kStep) << c.what;

    SendMouse(window.get(), QEvent::MouseButtonRelease, Qt::LeftButton, grab, global + kStep);
    // The mouse is now (90, 120) from the press with the left button reported as held, so a window
    // that missed the release would jump there.
    SendMouse(window.get(), QEvent::MouseMove, Qt::LeftButton, grab, global + kStep * 3);
    EXPECT_EQ(window->pos(), origin + kStep) << c.what << " after release";
    window->hide();
  }
}

}  // namespace
