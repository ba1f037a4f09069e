/*
 * Exercises a popup menu whose entries are found by id, may hold one text per state and report the
 * chosen id to a callback given at construction. Events are sent straight to the widgets, so a
 * press or a loss of focus takes effect before the next check. The tests cover what AddItem and
 * SetItemState do to height, text and state, and which events hide the menu or report an id.
 */
#include "im/ui/menu/my_menu.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "im/ui/menu/custom_menu_item.h"

namespace {

void Press(QWidget* widget, Qt::MouseButton button) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

class MyMenuTest : public ::testing::Test {
protected:
  // Declared before the menu because the menu's callback writes to it: members are destroyed in
  // reverse order, so it outlives the menu.
  std::vector<int> clicked_;
  MyMenu menu_{[this](int id) { clicked_.push_back(id); }};
};

TEST_F(MyMenuTest, HeightFollowsEntryCountAndStateTextsAddNoEntry) {
  menu_.AddItem(0, L"复制", 0);
  menu_.AddItem(1, L"粘贴", 0);
  // Two entries give 90 and five give 180, so the height is 30 plus 30 for each entry.
  EXPECT_EQ(menu_.height(), 90);
  menu_.AddItem(1, L"取消粘贴", 1);
  EXPECT_EQ(menu_.height(), 90);
  menu_.AddItem(2, L"c", 0);
  menu_.AddItem(3, L"d", 0);
  menu_.AddItem(4, L"e", 0);
  EXPECT_EQ(menu_.height(), 180);
  // A state text for an id without entry makes a new entry showing that text.
  menu_.AddItem(7, L"C", 1);
  EXPECT_EQ(menu_.GetItem(7)->GetText(), "C");
  EXPECT_EQ(menu_.GetItemState(7), 0);
}

TEST_F(MyMenuTest, StatesSwitchOnlyToStatesWithText) {
  menu_.AddItem(0, L"A", 0);
  menu_.AddItem(0, L"B", 1);
  menu_.SetItemState(0, 1);
  EXPECT_EQ(menu_.GetItem(0)->GetText(), "B");
  EXPECT_EQ(menu_.GetItemState(0), 1);
  // State 2 has no text for this entry, so both the text and the state stay as they were.
  menu_.SetItemState(0, 2);
  EXPECT_EQ(menu_.GetItem(0)->GetText(), "B");
  EXPECT_EQ(menu_.GetItemState(0), 1);
  menu_.SetItemState(0, 0);
  EXPECT_EQ(menu_.GetItem(0)->GetText(), "A");
  EXPECT_EQ(menu_.GetItemState(42), 0);
  menu_.SetItemState(42, 1);
}

TEST_F(MyMenuTest, LeftClickHidesThenReportsRightClickDoesNothing) {
  bool hidden_at_report = false;
  MyMenu menu([&](int id) {
    clicked_.push_back(id);
    // Visibility is read inside the callback, since a check after the press could not tell whether
    // hiding came before the report.
    hidden_at_report = !menu.isVisible();
  });
  menu.AddItem(5, L"删除", 0);
  menu.show();
  Press(menu.GetItem(5), Qt::RightButton);
  EXPECT_TRUE(clicked_.empty());
  EXPECT_TRUE(menu.isVisible());
  Press(menu.GetItem(5), Qt::LeftButton);
  EXPECT_EQ(clicked_, std::vector<int>{5});
  EXPECT_TRUE(hidden_at_report);
  EXPECT_FALSE(menu.isVisible());
}

TEST_F(MyMenuTest, LosingFocusClosesWithoutReport) {
  menu_.AddItem(0, L"复制", 0);
  menu_.show();
  QFocusEvent focus_out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(&menu_, &focus_out);
  EXPECT_FALSE(menu_.isVisible());
  EXPECT_TRUE(clicked_.empty());
}

TEST(MyMenuLifetime, EntryOutlivingItsMenuReportsNothing) {
  int reports = 0;
  auto* menu = new MyMenu([&](int) { ++reports; });
  menu->AddItem(0, L"复制", 0);
  CustomMenuItem* item = menu->GetItem(0);
  // Without a parent the entry is not deleted along with the menu, so the press below reaches an
  // entry whose menu is gone. The test then has to delete it itself.
  item->setParent(nullptr);
  delete menu;
  Press(item, Qt::LeftButton);
  EXPECT_EQ(reports, 0);
  delete item;
}

}  // namespace
