#include "ui_kit/pop_up_focus.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "tests/support/wait_until.h"

namespace {

// The pop-up closes when the focus leaves it; shown over another window it must
// hold the focus first, or the teacher's next click elsewhere leaves it open.
TEST(PopUpFocusTest, AShownPopUpTakesTheFocusFromTheActiveWindow) {
  QLineEdit main_window;
  main_window.show();
  QApplication::setActiveWindow(&main_window);
  main_window.setFocus();
  ASSERT_TRUE(WaitUntil([&] { return main_window.hasFocus(); }));

  QWidget pop_up(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  pop_up.setFocusPolicy(Qt::ClickFocus);
  pop_up.show();
  TakePopUpFocus(&pop_up);
  EXPECT_TRUE(WaitUntil([&] { return pop_up.hasFocus(); }));
  EXPECT_FALSE(main_window.hasFocus());
}

}  // namespace
