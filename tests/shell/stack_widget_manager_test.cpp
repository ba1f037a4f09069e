/*
 * Checks the back and forward page history on separate StackWidgetManager objects, so no state
 * passes between tests. The newest back entry is the current page, so going back moves it to the
 * forward list and returns the one before it.
 */
#include <gtest/gtest.h>

#include "shell/navigation/stack_widget_manager.h"

namespace {

// The value returned when there is no page to go to.
const PageHistoryEntry kNone{-1, -1, 0, 0};
const PageHistoryEntry kP1{4, 0, 0, 0};
const PageHistoryEntry kP2{4, 1, 7, 2};
const PageHistoryEntry kP3{3, 2, 0, 0};

TEST(StackWidgetManagerTest, FreshHistoryHasNowhereToGo) {
  StackWidgetManager history;
  EXPECT_EQ(history.GoBackward(), kNone);
  EXPECT_EQ(history.GoForward(), kNone);
  EXPECT_FALSE(history.CanGoBackward());
  EXPECT_FALSE(history.CanGoForward());
}

// The only entry still moves to the forward list, although the call returns kNone because nothing
// lies before it.
TEST(StackWidgetManagerTest, BackFromTheOnlyEntryLeavesItForward) {
  StackWidgetManager history;
  history.PushPage(kP1);
  EXPECT_FALSE(history.CanGoBackward());
  EXPECT_EQ(history.GoBackward(), kNone);
  EXPECT_TRUE(history.CanGoForward());
  EXPECT_EQ(history.GoForward(), kP1);
}

TEST(StackWidgetManagerTest, BackThenForwardRestoresBothLists) {
  StackWidgetManager history;
  history.PushPage(kP1);
  history.PushPage(kP2);
  EXPECT_TRUE(history.CanGoBackward());
  EXPECT_EQ(history.GoBackward(), kP1);
  EXPECT_FALSE(history.CanGoBackward());
  EXPECT_TRUE(history.CanGoForward());
  EXPECT_EQ(history.GoForward(), kP2);
  EXPECT_FALSE(history.CanGoForward());
  EXPECT_TRUE(history.CanGoBackward());
  EXPECT_EQ(history.GoBackward(), kP1);
}

// Two steps back from P3 leave P1 current with P2 and P3 forward. Pushing P3 drops both, so the
// next step back gives P1.
TEST(StackWidgetManagerTest, PushAfterStepBackDropsEveryForwardEntry) {
  StackWidgetManager history;
  history.PushPage(kP1);
  history.PushPage(kP2);
  history.PushPage(kP3);
  history.GoBackward();
  history.GoBackward();
  history.PushPage(kP3);
  EXPECT_FALSE(history.CanGoForward());
  EXPECT_EQ(history.GoForward(), kNone);
  EXPECT_EQ(history.GoBackward(), kP1);
}

TEST(StackWidgetManagerTest, ClearEmptiesBothLists) {
  StackWidgetManager history;
  history.PushPage(kP1);
  history.PushPage(kP2);
  history.GoBackward();
  history.Clear();
  EXPECT_FALSE(history.CanGoBackward());
  EXPECT_FALSE(history.CanGoForward());
  EXPECT_EQ(history.GoBackward(), kNone);
}

TEST(StackWidgetManagerTest, InstanceIsShared) {
  EXPECT_EQ(StackWidgetManager::GetInstance(), StackWidgetManager::GetInstance());
}

}  // namespace
