/*
 * Checks that the title bar's buttons reach the lesson window, which the bar finds without being
 * given it, and that they leave the bar alone when there is no window.
 */
#include "lesson/window/ui/class_online_top_bar_form_ex.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QVariant>
#include <memory>

#include "recording_lesson_window.h"

namespace {

using Calls = std::vector<std::string>;

TEST(TopBarTest, ButtonsAskTheWindowOrMinimiseIt) {
  ClassOnlineTopBarFormEx bar;
  EXPECT_EQ(bar.height(), 46);
  for (QPushButton* button : {bar.MinButton(), bar.MaxButton(), bar.CloseButton()}) {
    EXPECT_EQ(button->size(), QSize(23, 23));
  }
  auto window = std::make_unique<RecordingLessonWindow>();
  window->Create();
  window->show();
  bar.CloseButton()->click();
  bar.MaxButton()->click();
  EXPECT_EQ(window->calls, (Calls{"ShowCloseConfirm", "ToggleMaximized"}));
  EXPECT_FALSE(window->isMinimized());
  bar.MinButton()->click();
  EXPECT_TRUE(window->isMinimized());
  // Minimising changes the window directly: it is minimised, yet the recorded list still holds
  // only the two earlier calls.
  EXPECT_EQ(window->calls.size(), 2u);
}

TEST(TopBarTest, TheMaximiseButtonShowsRestoreWhileTheWindowIsMaximised) {
  ClassOnlineTopBarFormEx bar;
  auto window = std::make_unique<RecordingLessonWindow>();
  window->Create();
  window->show();
  for (bool maximised : {true, false}) {
    // The first click maximises the window and sets "restore"; the second undoes both, so the
    // property follows the window's real state.
    bar.MaxButton()->click();
    EXPECT_EQ(window->isMaximized(), maximised);
    EXPECT_EQ(bar.MaxButton()->property("restore").toBool(), maximised);
  }
}

TEST(TopBarTest, WithoutAWindowTheButtonsDoNothing) {
  ClassOnlineTopBarFormEx bar;
  bar.show();
  for (QPushButton* button : {bar.MinButton(), bar.MaxButton(), bar.CloseButton()}) {
    button->click();
  }
  EXPECT_TRUE(bar.isVisible());
  // The minimise button must not fall back on minimising the bar itself.
  EXPECT_FALSE(bar.isMinimized());
}

}  // namespace
