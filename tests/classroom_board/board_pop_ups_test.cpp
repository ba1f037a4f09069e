/*
 * Tests the small pop-ups around the board by sending them Qt events and reading their state back.
 * The courseware list is filled with records, then clicked, hovered and trimmed, while its signals
 * are collected in vectors. The volume form gets a setter whose answer decides whether a value is
 * kept. The notice shown before class is checked for its names and text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <vector>

#include "classroom/ui/board/media_volume_form_ex.h"
#include "classroom/ui/board/pop_courseware_item_form_ex.h"
#include "classroom/ui/board/pop_select_form_ex.h"
#include "classroom/ui/board/wid_before_class_form_ex.h"
#include "ui_kit/msg_box.h"

namespace {

BaseCoursewareInfo Record(int id, const std::string& name) {
  BaseCoursewareInfo info;
  info.id = id;
  info.name = name;
  info.title = QString::fromStdString(name).toStdU16String();
  return info;
}

std::vector<int> RowIds(const PopSelectFormEx& pop) {
  std::vector<int> ids;
  for (PopCoursewareItemFormEx* row : pop.Rows()) {
    ids.push_back(row->GetInfo().id);
  }
  return ids;
}

// Counts by class name over the top-level widgets. Boxes from earlier tests may still be open, so
// callers compare the count before and after.
int ShownMessageBoxes() {
  int shown = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    shown += widget->isVisible() && widget->inherits("MsgBox") ? 1 : 0;
  }
  return shown;
}

// Sends the press straight to the widget, without a release, so a row has to react to the press
// itself.
void Press(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

TEST(PopSelectFormEx, NewestOnTopAndAClickChoosesByIdAndCloses) {
  QWidget parent;
  PopSelectFormEx pop(&parent);
  ASSERT_TRUE(pop.AddCourseware(Record(1, "P")));
  ASSERT_TRUE(pop.AddCourseware(Record(2, "Q")));
  ASSERT_TRUE(pop.AddCourseware(Record(3, "R")));
  EXPECT_EQ(RowIds(pop), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(pop.CurrentRow(), nullptr);
  pop.show();
  std::vector<int> chosen;
  QObject::connect(&pop, &PopSelectFormEx::SignalCoursewareIsSelected,
                   [&chosen](const BaseCoursewareInfo& info) { chosen.push_back(info.id); });
  // New rows go on top, so the last row is id 1, the oldest. Choosing it moves it to the top and
  // leaves the other two in their order.
  Press(pop.Rows().back());
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_EQ(RowIds(pop), (std::vector<int>{1, 3, 2}));
  ASSERT_NE(pop.CurrentRow(), nullptr);
  EXPECT_EQ(pop.CurrentRow()->GetInfo().id, 1);
  EXPECT_EQ(pop.CurrentRow()->Frame()->objectName(), QStringLiteral("fr_5"));
  EXPECT_FALSE(pop.isVisible());
}

TEST(PopSelectFormEx, ASixthIsRefusedUntilOneIsDeleted) {
  QWidget parent;
  PopSelectFormEx pop(&parent);
  // An empty list is 94 high and each row adds 48: one gives 142, five give 94 + 5 * 48 = 334, and
  // four give 286.
  EXPECT_EQ(pop.height(), 94);
  for (int id = 1; id <= 5; ++id) {
    ASSERT_TRUE(pop.AddCourseware(Record(id, "deck")));
    if (id == 1) {
      EXPECT_EQ(pop.height(), 142);
    }
  }
  EXPECT_EQ(pop.height(), 334);
  const int boxes = ShownMessageBoxes();
  EXPECT_FALSE(pop.AddCourseware(Record(6, "deck")));
  EXPECT_EQ(ShownMessageBoxes(), boxes + 1);
  EXPECT_EQ(pop.Coursewares().size(), 5u);

  // Same names: the row deleted is the one of its id.
  std::vector<int> deleted;
  QObject::connect(&pop, &PopSelectFormEx::SignalDeleteCourseware,
                   [&deleted](int id) { deleted.push_back(id); });
  PopCoursewareItemFormEx* third = nullptr;
  for (PopCoursewareItemFormEx* row : pop.Rows()) {
    third = row->GetInfo().id == 3 ? row : third;
  }
  ASSERT_NE(third, nullptr);
  third->DeleteButton()->click();
  EXPECT_EQ(deleted, std::vector<int>{3});
  std::vector<int> left;
  // Coursewares keeps the order of adding here, unlike Rows, which puts the newest on top.
  for (const BaseCoursewareInfo& info : pop.Coursewares()) {
    left.push_back(info.id);
  }
  EXPECT_EQ(left, (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(pop.height(), 286);
  EXPECT_TRUE(pop.AddCourseware(Record(6, "deck")));
}

TEST(PopSelectFormEx, SelectByIdListAndClear) {
  QWidget parent;
  PopSelectFormEx pop(&parent);
  pop.SetCoursewareList({Record(4, "A"), Record(7, "B")});
  EXPECT_EQ(RowIds(pop), (std::vector<int>{7, 4}));
  // A hit returns the title and moves the row to the top; an unknown id returns an empty title and
  // leaves the order as it is.
  EXPECT_EQ(pop.SelectCoursewareById(4), u"A");
  EXPECT_EQ(RowIds(pop), (std::vector<int>{4, 7}));
  EXPECT_EQ(pop.CurrentRow()->GetInfo().id, 4);
  EXPECT_TRUE(pop.SelectCoursewareById(9).empty());
  EXPECT_EQ(RowIds(pop), (std::vector<int>{4, 7}));
  // After the selection this is the bottom row, 7, not the chosen one on top.
  EXPECT_EQ(pop.GetFirstCourseware().id, 7);
  pop.Clear();
  EXPECT_TRUE(pop.Coursewares().empty());
  EXPECT_EQ(pop.GetFirstCourseware().id, -1);
  EXPECT_EQ(pop.CurrentRow(), nullptr);
}

TEST(PopSelectFormEx, HoverHighlightsOnlyRowsNotChosen) {
  QWidget parent;
  PopSelectFormEx pop(&parent);
  pop.SetCoursewareList({Record(1, "A"), Record(2, "B")});
  pop.SelectCoursewareById(1);
  for (PopCoursewareItemFormEx* row : pop.Rows()) {
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &enter);
    // fr_5 is the highlighted look, shared by a hovered and a chosen row; on leaving, a row that
    // is not chosen goes back to fr_3.
    EXPECT_EQ(row->Frame()->objectName(), QStringLiteral("fr_5"));
    QApplication::sendEvent(row, &leave);
    EXPECT_EQ(row->Frame()->objectName(),
              row->IsChosen() ? QStringLiteral("fr_5") : QStringLiteral("fr_3"));
  }
}

TEST(MediaVolumeFormEx, PassesEveryValueOnlyWhileAWindowIsOpen) {
  bool open = false;
  std::vector<std::pair<int, int>> set;
  MediaVolumeFormEx mic(MediaVolumeFormEx::kMicrophone, nullptr, [&](int kind, int volume) {
    if (open) {
      set.emplace_back(kind, volume);
    }
    return open;
  });
  EXPECT_EQ(mic.Slider()->value(), 255);
  // The setter answers false while no window is open, so the stored volume stays at 255 although
  // the slider was moved.
  mic.Slider()->setValue(100);
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(mic.MicValue(), 255);
  open = true;
  for (int value : {254, 128, 0}) {
    mic.Slider()->setValue(value);
  }
  EXPECT_EQ(set, (std::vector<std::pair<int, int>>{{0, 254}, {0, 128}, {0, 0}}));
  EXPECT_EQ(mic.MicValue(), 0);
  EXPECT_EQ(mic.SpeakerValue(), 255);
  // A kind that is neither microphone nor speaker changes neither volume, even though the setter
  // answers true.
  MediaVolumeFormEx other(5, nullptr, [&](int, int) { return true; });
  other.SlotSetVolume(3);
  EXPECT_EQ(other.MicValue(), 255);
  EXPECT_EQ(other.SpeakerValue(), 255);
}

TEST(WidBeforeClassFormEx, TellsTheToolsWaitForTheStart) {
  WidBeforeClassFormEx overlay(nullptr);
  EXPECT_EQ(overlay.objectName(), QStringLiteral("wid_8"));
  EXPECT_EQ(overlay.NoteLabel()->objectName(), QStringLiteral("lb_text_302"));
  EXPECT_EQ(overlay.NoteLabel()->text(), QStringLiteral("点击开始辅导后，才能使用书写工具！"));
}

}  // namespace
