/*
 * Exercises a single emoji cell and the picker that lays out many of them: the delayed click
 * report, hover highlighting, the grid and the ways the picker hides. A left press starts a 50 ms
 * delay on the API task thread, and the report then returns to the GUI thread. The fixture gives
 * that thread a test clock, and Pass advances it and waits until both threads have caught up.
 * Hover and focus events are sent directly to the widgets, so the real pointer and window focus
 * play no part.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QImage>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "im/model/emoji_table.h"
#include "im/ui/emoji/emoji_form.h"
#include "im/ui/emoji/label_emoji.h"
#include "platform/nbase/clock.h"
#include "platform/nbase/test_clock.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int64_t kClickDelayUs = 50000;

// Entry 3 gets the tag [e3] and the path res/emoji/missing_e3.png, so a test can tell from either
// one which cell answered.
std::vector<EmojiEntry> FakeEmoji(int count) {
  std::vector<EmojiEntry> emoji;
  for (int i = 0; i < count; ++i) {
    const std::u16string number = QString::number(i).toStdU16String();
    // The pictures do not exist: cells stay empty and still answer clicks.
    emoji.push_back({u"[e" + number + u"]", u"e" + number + u".png",
                     u"res/emoji/missing_e" + number + u".png"});
  }
  return emoji;
}

void Enter(QWidget* widget) {
  QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

// The click delay runs on the API task thread against a test clock, so a test
// decides when 50 ms have passed.
class EmojiTest : public ::testing::Test {
protected:
  EmojiTest() {
    // The clock is in place before the thread starts, so no task is ever timed by the real one.
    // The destructor goes the other way round: it stops the thread first, because a running task
    // could otherwise still read the clock while it is being replaced.
    nbase::SetClock(&clock_);
    threads_.StartThreads(TaskThreadBit(kThreadApi));
  }
  ~EmojiTest() override {
    threads_.Stop();
    nbase::SetClock(nullptr);
  }

  // Lets the clock pass and returns once the API thread has run everything due
  // by then and the GUI thread has taken what those tasks sent back.
  void Pass(int64_t delay_us) {
    // Shared ownership keeps the flag alive for a marker task that runs only after a timed-out
    // wait has left this method.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The marker is posted before the clock moves, with the same delay, so it falls due exactly at
    // the new time. A click task due at that same moment was posted earlier and must run first.
    // The marker then queues its own call to the GUI thread, behind whatever those tasks have
    // queued there.
    PostDelayedTask(
        kThreadApi,
        [done] {
          QMetaObject::invokeMethod(
              QCoreApplication::instance(), [done] { *done = true; }, Qt::QueuedConnection);
        },
        delay_us);
    clock_.Advance(delay_us);
    ASSERT_TRUE(WaitUntil([done] { return done->load(); }));
  }

  nbase::TestClock clock_;
  BaseThreadManager threads_;
};

TEST_F(EmojiTest, CellReportsItsEmojiFiftyMillisecondsAfterEachLeftPress) {
  LabelEmoji cell;
  cell.SetEmoji("[赞]", "res/emoji/zan.png");
  QSignalSpy clicks(&cell, &LabelEmoji::SignalClicked);
  QTest::mousePress(&cell, Qt::LeftButton);
  // At 49,999 microseconds nothing may have been reported; the one added below completes the
  // 50,000.
  Pass(kClickDelayUs - 1);
  EXPECT_EQ(clicks.count(), 0);
  Pass(1);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks.at(0).at(0).toString(), QString("[赞]"));
  EXPECT_EQ(clicks.at(0).at(1).toString(), QString("res/emoji/zan.png"));
  QTest::mousePress(&cell, Qt::LeftButton);
  Pass(kClickDelayUs);
  EXPECT_EQ(clicks.count(), 2);
}

// The delayed task outlives the cell, so when it falls due it must notice that the cell is gone
// and neither touch it nor report.
TEST_F(EmojiTest, CellGoneWithinTheDelayReportsNothing) {
  auto* cell = new LabelEmoji;
  int clicks = 0;
  QObject::connect(cell, &LabelEmoji::SignalClicked, [&clicks] { ++clicks; });
  QTest::mousePress(cell, Qt::LeftButton);
  delete cell;
  Pass(kClickDelayUs);
  EXPECT_EQ(clicks, 0);
}

TEST_F(EmojiTest, RightPressReportsAtOnceAndNoEmoji) {
  LabelEmoji cell;
  QSignalSpy clicks(&cell, &LabelEmoji::SignalClicked);
  QSignalSpy right_clicks(&cell, &LabelEmoji::SignalRClicked);
  QTest::mousePress(&cell, Qt::RightButton);
  // Checked before the clock moves at all: a right press has no delay. Passing the full delay
  // afterwards shows that it started no left click either.
  EXPECT_EQ(right_clicks.count(), 1);
  Pass(kClickDelayUs);
  EXPECT_EQ(clicks.count(), 0);
}

TEST_F(EmojiTest, HoverGreysTheCellAndLeavingRestoresItsLook) {
  LabelEmoji cell;
  cell.resize(24, 24);
  const QImage before = cell.grab().toImage();
  Enter(&cell);
  EXPECT_TRUE(cell.IsHighlighted());
  EXPECT_EQ(QColor(cell.grab().toImage().pixel(12, 12)), QColor("#e7e7e7"));
  Leave(&cell);
  EXPECT_FALSE(cell.IsHighlighted());
  EXPECT_EQ(cell.grab().toImage(), before);
  Enter(&cell);
  // A left press clears the highlight by itself, without waiting for the pointer to leave.
  QTest::mousePress(&cell, Qt::LeftButton);
  EXPECT_FALSE(cell.IsHighlighted());
  EXPECT_EQ(cell.grab().toImage(), before);
}

TEST_F(EmojiTest, PointerAcrossARowGreysOneCellAtATime) {
  EmojiForm picker(FakeEmoji(4), nullptr);
  const std::vector<LabelEmoji*>& cells = picker.Cells();
  for (size_t over = 0; over < cells.size(); ++over) {
    if (over > 0) {
      Leave(cells[over - 1]);
    }
    Enter(cells[over]);
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i]->IsHighlighted(), i == over) << "pointer over " << over << ", cell " << i;
    }
  }
}

// Two cells are entered with no leave event between them, so both are highlighted at once and a
// single call has to clear them all.
TEST_F(EmojiTest, PickerCleansOnlyTheHighlightedCells) {
  EmojiForm picker(FakeEmoji(6), nullptr);
  Enter(picker.Cells()[2]);
  Enter(picker.Cells()[5]);
  picker.SlotSetAllFormClean();
  for (LabelEmoji* cell : picker.Cells()) {
    EXPECT_FALSE(cell->IsHighlighted());
  }
}

// Emoji i belongs in row i / 15 and column i % 15: number 29 ends the second row at (1, 14) and
// number 30 opens the third at (2, 0). That is why 31 emoji are used.
TEST_F(EmojiTest, PickerLaysTheEmojiInRowsOfFifteen) {
  EmojiForm picker(FakeEmoji(31), nullptr);
  auto* grid = picker.findChild<QGridLayout*>("emoji_item_layout");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(picker.Cells().size(), 31u);
  const std::pair<int, std::pair<int, int>> cases[] = {
      {0, {0, 0}}, {14, {0, 14}}, {15, {1, 0}}, {29, {1, 14}}, {30, {2, 0}}};
  for (const auto& [index, place] : cases) {
    // No expected place contains -1, so a position that was never filled in fails the comparison.
    int row = -1;
    int column = -1;
    int row_span = 0;
    int column_span = 0;
    grid->getItemPosition(grid->indexOf(picker.Cells()[index]), &row, &column, &row_span,
                          &column_span);
    EXPECT_EQ(std::make_pair(row, column), place) << "emoji " << index;
    EXPECT_EQ(picker.Cells()[index]->Tag(), QString("[e%1]").arg(index));
  }
  EXPECT_EQ(picker.size(), QSize(445, 378));
}

TEST_F(EmojiTest, ProgramTableFillsThePickerAndEveryPictureFitsItsColumn) {
  EmojiForm picker;
  const std::vector<EmojiEntry> table = EmojiTable::GetInstance()->GetEmojiList();
  ASSERT_FALSE(table.empty());
  ASSERT_EQ(picker.Cells().size(), table.size());
  // Showing the picker makes its layout settle, so the sizes and positions read below are the real
  // ones.
  picker.show();
  const QWidget* view = picker.findChild<QScrollArea*>()->viewport();
  for (size_t i = 0; i < table.size(); ++i) {
    const LabelEmoji* cell = picker.Cells()[i];
    SCOPED_TRACE(cell->PicturePath().toStdString());
    EXPECT_EQ(cell->PicturePath(), QString::fromStdU16String(table[i].path));
    const QPixmap picture = cell->pixmap(Qt::ReturnByValue);
    EXPECT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), cell->width());
    EXPECT_LE(picture.height(), cell->height());
    // The whole cell must lie inside the visible part of the scroll area, so every emoji can be
    // reached without scrolling.
    EXPECT_TRUE(view->rect().contains(QRect(cell->mapTo(view, QPoint(0, 0)), cell->size())));
  }
}

TEST_F(EmojiTest, ClickingAnEmojiReportsItAndHidesThePicker) {
  EmojiForm picker(FakeEmoji(16), nullptr);
  std::vector<std::pair<std::u16string, std::string>> chosen;
  QObject::connect(
      &picker, &EmojiForm::SignalEmojiTag,
      [&chosen](std::u16string tag, std::string path) { chosen.emplace_back(tag, path); });
  picker.show();
  QTest::mousePress(picker.Cells()[15], Qt::LeftButton);
  // The picker stays open during the delay and hides only when the choice is reported.
  EXPECT_TRUE(picker.isVisible());
  Pass(kClickDelayUs);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].first, u"[e15]");
  EXPECT_EQ(chosen[0].second, "res/emoji/missing_e15.png");
  EXPECT_FALSE(picker.isVisible());
}

TEST_F(EmojiTest, LosingFocusHidesThePickerWithoutAChoice) {
  EmojiForm picker(FakeEmoji(3), nullptr);
  int chosen = 0;
  QObject::connect(&picker, &EmojiForm::SignalEmojiTag, [&chosen] { ++chosen; });
  picker.show();
  // A focus loss hides the picker but does not destroy it, so it can be shown again afterwards.
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(&picker, &out);
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(chosen, 0);
  picker.show();
  EXPECT_TRUE(picker.isVisible());
}

}  // namespace
