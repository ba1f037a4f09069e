/*
 * Checks the registry that finds windows by class name and id, and the base window that enters and
 * leaves it by itself. The registry tests use a registry of their own and register windows by
 * hand, while the base window tests go through the shared instance, where Create registers a
 * window and closing removes it. The last tests cover how a press in the top part of a window
 * starts a move, by the window system or by following the mouse.
 */
#include "ui_kit/window_registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>

#include "ui_kit/base_window.h"
#include "tests/support/flush_deletes.h"

namespace {

class TestWindow : public BaseWindow {
public:
  // system_move is the answer StartSystemMove gives: true as if the window system had taken over
  // the move, false to make the window follow the mouse itself.
  TestWindow(std::u16string class_name, std::u16string id, bool system_move = true)
      : class_name_(std::move(class_name)), id_(std::move(id)), system_move_(system_move) {}

  std::u16string GetWindowClassName() const override { return class_name_; }
  std::u16string GetWindowId() const override { return id_; }
  void InitWindow() override { ++init_count; }

  int init_count = 0;
  int system_moves = 0;

protected:
  // Replaces the real request, so the tests can count the attempts and do not depend on the
  // platform.
  bool StartSystemMove() override {
    ++system_moves;
    return system_move_;
  }

private:
  std::u16string class_name_;
  std::u16string id_;
  bool system_move_;
};

void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint pos) {
  // A release reports no button as held, while a press reports its own.
  const Qt::MouseButtons buttons =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

class WindowRegistryTest : public ::testing::Test {
protected:
  void TearDown() override {
    // The pointers are guarded: a window that a test has already deleted reads as null here, and
    // deleting null does nothing. The registry is still alive at this point, as members are
    // destroyed after TearDown.
    for (TestWindow* window : owned_) {
      delete window;
    }
  }
  TestWindow* NewWindow(const std::u16string& class_name, const std::u16string& id) {
    // Made without Create(), so nothing is registered until the test does it.
    owned_.append(new TestWindow(class_name, id));
    return owned_.back();
  }

  WindowRegistry registry_;
  QList<QPointer<TestWindow>> owned_;
};

TEST_F(WindowRegistryTest, FindsByBothKeysOnly) {
  TestWindow* window = NewWindow(u"Bill", u"42");
  ASSERT_TRUE(registry_.RegisterWindow(u"Bill", u"42", window));
  EXPECT_EQ(registry_.GetWindow(u"Bill", u"42"), window);
  EXPECT_EQ(registry_.GetWindow(u"Bill", u"43"), nullptr);
  EXPECT_EQ(registry_.GetWindow(u"Other", u"42"), nullptr);
  EXPECT_EQ(registry_.GetWindow(u"", u""), nullptr);
}

TEST_F(WindowRegistryTest, ReplacementKeepsTheNewerWindowWhenTheOlderLeaves) {
  TestWindow* older = NewWindow(u"WebPage", u"WebPage");
  TestWindow* newer = NewWindow(u"WebPage", u"WebPage");
  registry_.RegisterWindow(u"WebPage", u"WebPage", older);
  registry_.RegisterWindow(u"WebPage", u"WebPage", newer);
  EXPECT_EQ(registry_.GetWindow(u"WebPage", u"WebPage"), newer);

  // With a window given, the entry goes only if it holds that very window. The older one leaving
  // late must not remove its successor.
  registry_.UnregisterWindow(u"WebPage", u"WebPage", older);
  EXPECT_EQ(registry_.GetWindow(u"WebPage", u"WebPage"), newer);

  registry_.UnregisterWindow(u"WebPage", u"WebPage", newer);
  EXPECT_EQ(registry_.GetWindow(u"WebPage", u"WebPage"), nullptr);
}

TEST_F(WindowRegistryTest, UnregisterWithoutWindowRemovesWhateverIsStored) {
  TestWindow* window = NewWindow(u"A", u"1");
  registry_.RegisterWindow(u"A", u"1", window);
  // One matching key is not enough: neither this call nor the next may touch the entry (A, 1).
  registry_.UnregisterWindow(u"A", u"2");
  registry_.UnregisterWindow(u"B", u"1");
  EXPECT_EQ(registry_.GetWindow(u"A", u"1"), window);
  registry_.UnregisterWindow(u"A", u"1");
  EXPECT_EQ(registry_.GetWindow(u"A", u"1"), nullptr);
}

TEST_F(WindowRegistryTest, ListsLiveWindowsInKeyOrder) {
  TestWindow* b2 = NewWindow(u"B", u"2");
  TestWindow* b1 = NewWindow(u"B", u"1");
  TestWindow* a9 = NewWindow(u"A", u"9");
  registry_.RegisterWindow(u"B", u"2", b2);
  registry_.RegisterWindow(u"B", u"1", b1);
  registry_.RegisterWindow(u"A", u"9", a9);
  // Registered as B2, B1, A9 but listed by class name and then by id, so the order of registration
  // has no influence.
  EXPECT_EQ(registry_.GetWindowsByClassName(u"B"), (QList<BaseWindow*>{b1, b2}));
  EXPECT_EQ(registry_.GetAllWindows(), (QList<BaseWindow*>{a9, b1, b2}));
  EXPECT_TRUE(registry_.GetWindowsByClassName(u"C").isEmpty());
}

TEST_F(WindowRegistryTest, DeadWindowsAreNeitherFoundNorListed) {
  TestWindow* destroyed = NewWindow(u"A", u"native gone");
  TestWindow* deleted = NewWindow(u"A", u"object gone");
  registry_.RegisterWindow(u"A", u"native gone", destroyed);
  registry_.RegisterWindow(u"A", u"object gone", deleted);
  // winId() makes Qt create the native window, without which there would be no window handle to
  // destroy. Afterwards the widget object still exists while its native window is gone.
  destroyed->winId();
  destroyed->windowHandle()->destroy();
  // The other way to die: the object itself is deleted without being unregistered, so the registry
  // must notice that by itself.
  delete deleted;

  EXPECT_EQ(registry_.GetWindow(u"A", u"native gone"), nullptr);
  EXPECT_EQ(registry_.GetWindow(u"A", u"object gone"), nullptr);
  EXPECT_TRUE(registry_.GetAllWindows().isEmpty());
}

TEST_F(WindowRegistryTest, ClosingRefusesRegistrationsAndDestroysNativeWindows) {
  TestWindow* open = NewWindow(u"A", u"1");
  registry_.RegisterWindow(u"A", u"1", open);
  registry_.CloseAllWindows();
  EXPECT_TRUE(registry_.IsClosing());
  // The widget and its QWindow can still be asked; what has gone is the platform window behind
  // them.
  EXPECT_EQ(open->windowHandle()->handle(), nullptr);
  EXPECT_EQ(registry_.GetWindow(u"A", u"1"), nullptr);

  TestWindow* late = NewWindow(u"B", u"1");
  // Closing is a lasting state: a window made afterwards is refused, or it would escape the
  // closing already done.
  EXPECT_FALSE(registry_.RegisterWindow(u"B", u"1", late));
  EXPECT_EQ(registry_.GetWindow(u"B", u"1"), nullptr);
}

TEST(BaseWindowTest, IsFramelessAndDeletedOnClose) {
  auto* window = new TestWindow(u"BaseWindowTest", u"flags");
  EXPECT_EQ(window->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
  EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_EQ(window->GetPressPoint(), QPoint(0, 0));
  delete window;
}

TEST(BaseWindowTest, CreateRegistersUntilTheWindowCloses) {
  auto& registry = WindowRegistry::GetInstance();
  // The window deletes itself on close, so a guarded pointer is needed to see that it has gone.
  QPointer<TestWindow> window = new TestWindow(u"BaseWindowTest", u"one");
  window->Create();
  EXPECT_EQ(window->init_count, 1);
  EXPECT_EQ(registry.GetWindow(u"BaseWindowTest", u"one"), window.data());

  window->show();
  window->close();
  // The deletion is posted by close() and has to be carried out before the pointer can be checked.
  FlushDeletes();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(registry.GetWindow(u"BaseWindowTest", u"one"), nullptr);
}

TEST(BaseWindowTest, ClosingAnOlderWindowLeavesTheNewerOneFindable) {
  auto& registry = WindowRegistry::GetInstance();
  QPointer<TestWindow> older = new TestWindow(u"BaseWindowTest", u"same");
  QPointer<TestWindow> newer = new TestWindow(u"BaseWindowTest", u"same");
  older->Create();
  newer->Create();
  // The older window was replaced in the registry by the second Create() and was never shown.
  // Closing it still deletes it, but must leave the entry of the newer one.
  older->close();
  FlushDeletes();
  EXPECT_TRUE(older.isNull());
  EXPECT_EQ(registry.GetWindow(u"BaseWindowTest", u"same"), newer.data());
  newer->close();
  FlushDeletes();
  EXPECT_EQ(registry.GetWindow(u"BaseWindowTest", u"same"), nullptr);
}

TEST(BaseWindowTest, LeftPressInTheTopBandStartsTheSystemMove) {
  struct Case {
    Qt::MouseButton button;
    int y;
    int expected_moves;
    QPoint expected_press;
  };
  // The band covers y 0 to 65 inclusive. At 66 no move starts, yet the press point is recorded; a
  // right press does neither, even inside the band.
  const Case cases[] = {
      {Qt::LeftButton, 65, 1, QPoint(10, 65)},
      {Qt::LeftButton, 0, 1, QPoint(10, 0)},
      {Qt::LeftButton, 66, 0, QPoint(10, 66)},
      {Qt::RightButton, 10, 0, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    TestWindow window(u"BaseWindowTest", u"press");
    window.resize(300, 200);
    SendMouse(&window, QEvent::MouseButtonPress, c.button, QPoint(10, c.y));
    EXPECT_EQ(window.system_moves, c.expected_moves) << "y " << c.y;
    EXPECT_EQ(window.GetPressPoint(), c.expected_press) << "y " << c.y;
  }
}

TEST(BaseWindowTest, FollowsTheMouseWhereTheSystemCannotMoveIt) {
  TestWindow window(u"BaseWindowTest", u"manual", false);
  window.setGeometry(100, 100, 300, 200);
  window.show();
  const QPoint origin = window.pos();
  SendMouse(&window, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(20, 10));
  // Taken before the window moves, since mapToGlobal depends on its position: the global press
  // point plus (30, 40).
  const QPoint target = window.mapToGlobal(QPoint(20, 10)) + QPoint(30, 40);
  QMouseEvent move(QEvent::MouseMove, QPoint(50, 50), target, Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&window, &move);
  EXPECT_EQ(window.pos(), origin + QPoint(30, 40));

  SendMouse(&window, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(20, 10));
  // A further (100, 100) away with the left button still reported as held, so the release alone
  // must have ended the drag.
  QMouseEvent later(QEvent::MouseMove, QPoint(50, 50), target + QPoint(100, 100), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &later);
  EXPECT_EQ(window.pos(), origin + QPoint(30, 40));
}

}  // namespace
