/*
 * Drives a WindowedRowList through its public calls and its scroll bar, and checks which entries
 * own row widgets, where those rows stand and how often they are built. The tests append Line
 * entries that carry a height; the list asks a factory for widgets, and the factory reads that
 * height back from the entry. Positions are compared after a lay-out, a scroll or a change the
 * list must settle by itself. The later factories name a row kind, so a row that leaves the view
 * can be refilled for another entry instead of being built again.
 */
#include "ui_kit/windowed_row_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_delay_timer.h"
#include "tests/support/wait_until.h"

namespace {

// Height of the view in pixels. Expected ranges follow from it: 30 lines of 30 give a scroll
// maximum of 900 - 200 = 700.
constexpr int kView = 200;

// A line that knows how tall its row will be; 0 makes no row.
struct Line : RowListEntry {
  Line(std::string key, int row_height) : RowListEntry(std::move(key)), row_height(row_height) {}
  int row_height;
};

// Builds rows of a fixed size, so their height is known without running a layout. The entries
// handed to it must be Lines, because the cast is unchecked.
class LineFactory : public RowFactory {
public:
  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override {
    // Counted before the zero check, so a repeated request for a line without a row shows up too.
    ++made;
    const int height = static_cast<Line&>(entry).row_height;
    if (height == 0) {
      return nullptr;
    }
    auto* row = new QWidget(parent);
    row->setFixedSize(100, height);
    return row;
  }

  int made = 0;
};

class WindowedRowListTest : public ::testing::Test {
protected:
  WindowedRowListTest() : list_(&factory_) {
    list_.resize(300, kView);
    list_.show();
  }

  // Appends count lines keyed "k<n>"; heights take turns from the given ones.
  void Fill(int count, std::vector<int> heights) {
    // With heights {30, 0}, k0 gets 30, k1 gets 0 and k2 gets 30 again. The heights must not be
    // empty, since the index is taken modulo their count.
    for (int i = 0; i < count; ++i) {
      list_.Append(std::make_unique<Line>("k" + std::to_string(i), heights[i % heights.size()]));
    }
    list_.LayOut();
  }

  QScrollBar* Bar() { return list_.verticalScrollBar(); }
  // Where the row stands in the view.
  int SeenAt(const QWidget* row) { return row->mapTo(list_.viewport(), QPoint()).y(); }

  // Every entry whose line lies within half a screen of the view has a row, and
  // no row lies beyond two screens above or three below.
  void ExpectRowsOnlyNearTheView(const char* where) {
    // With the bar at 1000, lines reaching into 900 to 1300 must have a row, and lines wholly
    // above 600 or below 1600 must have none. What happens in between is left to the list.
    const int value = Bar()->value();
    for (size_t i = 0; i < list_.EntryCount(); ++i) {
      const RowListEntry* entry = list_.EntryAt(i);
      const int top = list_.TopOf(entry);
      const int bottom = top + entry->Height();
      if (bottom > value - kView / 2 && top < value + kView + kView / 2) {
        EXPECT_NE(entry->Row(), nullptr) << where << ": entry " << i;
      }
      if (bottom < value - 2 * kView || top > value + 3 * kView) {
        EXPECT_EQ(entry->Row(), nullptr) << where << ": entry " << i;
      }
    }
  }

  // Declared before the list, which holds a pointer to it, so that it is built first and destroyed
  // last.
  LineFactory factory_;
  WindowedRowList list_;
};

TEST_F(WindowedRowListTest, RowsExistOnlyNearTheViewWhereverItStands) {
  Fill(2000, {20, 45, 30});
  ASSERT_EQ(Bar()->value(), 0);
  ExpectRowsOnlyNearTheView("top");
  EXPECT_EQ(list_.EntryAt(1999)->Row(), nullptr);

  Bar()->setValue(Bar()->maximum() / 2);
  ExpectRowsOnlyNearTheView("middle");
  EXPECT_EQ(list_.EntryAt(0)->Row(), nullptr) << "the first row was dropped";

  Bar()->setValue(Bar()->maximum());
  ExpectRowsOnlyNearTheView("bottom");
  EXPECT_NE(list_.EntryAt(1999)->Row(), nullptr);
  // About five screens of rows at most, whatever the length of the list.
  EXPECT_LE(list_.LiveEntries().size(), 5u * kView / 20 + 2);
  // The bound above comes to 5 * 200 / 20 + 2 = 52 live rows, so three positions account for about
  // 156 builds. Building all 2000 rows to measure them would fail here.
  EXPECT_LT(factory_.made, 200);
}

TEST_F(WindowedRowListTest, TheSeenRowStaysWhileRowsAboveAreMeasuredInsertedOrRemoved) {
  // The first rows measured set the estimate; the rows above differ from it.
  for (int i = 0; i < 300; ++i) {
    // The last 20 lines fill 400 pixels, two screens. Above them heights alternate between 20 and
    // 120, so no single estimate fits: it is off by at least 50 for one line of each pair.
    const int height = i >= 280 ? 20 : 20 + (i % 2) * 100;
    list_.Append(std::make_unique<Line>("k" + std::to_string(i), height));
  }
  list_.LayOut();
  Bar()->setValue(Bar()->maximum());
  // The steps below take 100 pixels each, 1500 in all. Starting beyond 3000 leaves a margin before
  // the bar could reach 0, where a step would be cut short.
  ASSERT_GT(Bar()->value(), 15 * kView);
  // The row at the top of the view.
  const auto seen_row = [this] {
    for (RowListEntry* entry : list_.LiveEntries()) {
      const int at = SeenAt(entry->Row());
      // Picks the row that covers the view's top edge. A row 20 high at -10 ends at 10 and counts;
      // at -20 it ends at 0, just out of sight, and does not.
      if (at <= 0 && at + entry->Height() > 0) {
        return entry;
      }
    }
    return static_cast<RowListEntry*>(nullptr);
  };

  // Scrolling up measures the rows above one screen at a time.
  for (int screen = 0; screen < 15; ++screen) {
    RowListEntry* seen = seen_row();
    ASSERT_NE(seen, nullptr) << "screen " << screen;
    const int at = SeenAt(seen->Row());
    Bar()->setValue(Bar()->value() - kView / 2);
    ASSERT_NE(seen->Row(), nullptr);
    // Compares the seen position and not the bar's value: measuring rows above may correct that
    // value, while the row must still move down by exactly 100.
    EXPECT_EQ(SeenAt(seen->Row()), at + kView / 2) << "screen " << screen;
  }

  RowListEntry* seen = seen_row();
  ASSERT_NE(seen, nullptr);
  const int at = SeenAt(seen->Row());
  for (int i = 0; i < 40; ++i) {
    list_.Insert(0, std::make_unique<Line>("new" + std::to_string(i), 70));
  }
  list_.LayOut();
  EXPECT_EQ(SeenAt(seen->Row()), at) << "after lines came above";
  // Both lines removed here lie above the seen row: new39, the last one inserted at index 0, and
  // k1. No LayOut follows, so Remove itself has to hold the row in place.
  list_.Remove(list_.EntryAt(0));
  list_.Remove(list_.Find("k1"));
  EXPECT_EQ(SeenAt(seen->Row()), at) << "after lines above went";
}

TEST_F(WindowedRowListTest, ARowThatChangesHeightMovesTheLinesBelowIt) {
  Fill(5, {30});
  QWidget* first = list_.Find("k0")->Row();
  ASSERT_NE(first, nullptr);
  // No LayOut follows, so the list has to notice the resize itself. k0 grows from 30 to 130, which
  // puts k1 at 130 and k4 at 220.
  first->setFixedHeight(130);
  EXPECT_EQ(list_.Find("k1")->Row()->y(), 130);
  EXPECT_EQ(list_.TopOf(list_.Find("k4")), 130 + 3 * 30);
}

TEST_F(WindowedRowListTest, AtTheBottomTheViewFollowsNewLinesOnlyWhenItSticks) {
  for (bool stick : {false, true}) {
    list_.Clear();
    list_.SetStickToBottom(stick);
    Fill(30, {30});
    Bar()->setValue(Bar()->maximum());
    // 30 lines of 30 put the bottom at 700. The late line raises the maximum to 730, and the bar
    // goes along only when it sticks.
    const int bottom = Bar()->value();
    list_.Append(std::make_unique<Line>("late", 30));
    list_.LayOut();
    EXPECT_EQ(Bar()->value(), stick ? bottom + 30 : bottom) << "stick " << stick;
    EXPECT_NE(list_.Find("late")->Row(), nullptr);
  }
}

TEST_F(WindowedRowListTest, LinesAreFoundByKeyAndRemovedWithTheirRows) {
  Fill(10, {30});
  list_.Append(std::make_unique<Line>("", 30));
  list_.Append(std::make_unique<Line>("k3", 40));  // the key now names the newer line
  list_.LayOut();
  // Ten lines from Fill, the keyless one and the second k3 make 12 entries, so the newest is at
  // index 11.
  RowListEntry* newer = list_.EntryAt(11);
  EXPECT_EQ(list_.Find("k3"), newer);
  EXPECT_EQ(list_.Find(""), nullptr);
  EXPECT_EQ(list_.Find("k99"), nullptr);

  QPointer<QWidget> row = list_.Find("k2")->Row();
  ASSERT_FALSE(row.isNull());
  list_.Remove(list_.Find("k2"));
  // No events are processed in between, so Remove must delete the row at once and not leave it to
  // a deferred delete.
  EXPECT_TRUE(row.isNull());
  EXPECT_EQ(list_.Find("k2"), nullptr);
  EXPECT_EQ(list_.EntryCount(), 11u);
  EXPECT_EQ(list_.TopOf(list_.Find("k4")), 3 * 30) << "the lines below move up";

  list_.Remove(nullptr);
  // Shares its key with a listed line but is not in the list itself. Removal goes by the entry's
  // identity, so the count stays the same.
  Line stranger("k5", 30);
  list_.Remove(&stranger);
  EXPECT_EQ(list_.EntryCount(), 11u);

  list_.Remove(newer);
  // The older k3 is still listed here, but the key passed to the newer line and does not return to
  // the older one.
  EXPECT_EQ(list_.Find("k3"), nullptr) << "the key goes with the line it names";

  list_.Clear();
  EXPECT_EQ(list_.EntryCount(), 0u);
  EXPECT_EQ(list_.Find("k4"), nullptr);
  EXPECT_TRUE(list_.LiveEntries().empty());
  EXPECT_EQ(list_.widget()->findChildren<QWidget*>().size(), 0);
}

TEST_F(WindowedRowListTest, AppendNewKeepsTheLineAKeyAlreadyNames) {
  Fill(3, {30});
  RowListEntry* first = list_.Find("k1");
  // Append lets a newer line take over a key; AppendNew refuses the line and returns null. Three
  // lines, k7 and two keyless ones therefore make 6.
  EXPECT_EQ(list_.AppendNew(std::make_unique<Line>("k1", 40)), nullptr);
  RowListEntry* fresh = list_.AppendNew(std::make_unique<Line>("k7", 40));
  RowListEntry* keyless = list_.AppendNew(std::make_unique<Line>("", 30));
  RowListEntry* keyless_too = list_.AppendNew(std::make_unique<Line>("", 30));
  list_.LayOut();
  EXPECT_EQ(list_.Find("k1"), first) << "the line listed first stays";
  ASSERT_EQ(list_.EntryCount(), 6u);
  EXPECT_EQ(list_.EntryAt(3), fresh);
  EXPECT_EQ(list_.Find("k7"), fresh);
  EXPECT_EQ(list_.EntryAt(4), keyless) << "lines without a key are all kept";
  EXPECT_EQ(list_.EntryAt(5), keyless_too);
  EXPECT_EQ(list_.TopOf(fresh), 3 * 30);
  list_.Remove(fresh);
  EXPECT_EQ(list_.Find("k7"), nullptr);
}

namespace {

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
  // Only counts: the base implementation returns false, so the watched row still receives its
  // events.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    return QObject::eventFilter(watched, event);
  }

  int paints = 0;
};

}  // namespace

TEST_F(WindowedRowListTest, LinesAddedBelowTheViewPaintNoRowInView) {
  // A window that is not exposed gets no paints, and a count of zero would then prove nothing.
  ASSERT_TRUE(WaitUntil([this] { return list_.windowHandle()->isExposed(); }));
  Fill(20, {40});
  PaintCounter counter;
  for (const RowListEntry* entry : list_.LiveEntries()) {
    entry->Row()->installEventFilter(&counter);
  }
  // The counter sees the rows painted at all.
  list_.viewport()->update();
  ASSERT_TRUE(WaitUntil([&counter] { return counter.paints > 0; }));
  // Flushes paints still pending from the update, so they are not charged to the lines added after
  // the reset.
  QApplication::processEvents();
  counter.paints = 0;

  // The first 20 lines reach 20 * 40 = 800, so the new ones start far below the view's edge at
  // 200.
  for (int i = 20; i < 40; ++i) {
    list_.Append(std::make_unique<Line>("k" + std::to_string(i), 40));
  }
  list_.LayOut(true);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  EXPECT_EQ(list_.EntryCount(), 40u);
}

TEST_F(WindowedRowListTest, ALineWithoutRowTakesNoSpaceAndIsNotAskedAgain) {
  Fill(3, {30, 0});
  EXPECT_EQ(list_.Find("k1")->Height(), 0);
  EXPECT_EQ(list_.Find("k2")->Row()->y(), 30);
  const int made = factory_.made;
  list_.LayOut();
  // The factory counts null results too, so an unchanged count shows that neither LayOut nor
  // EnsureRow asked for k1 again.
  EXPECT_EQ(list_.EnsureRow(list_.Find("k1")), nullptr);
  EXPECT_EQ(factory_.made, made);
}

TEST_F(WindowedRowListTest, ARowMadeFarAwayOnDemandIsDroppedAtTheNextLayOut) {
  Fill(500, {30});
  // Starts near 499 * 30 = 14970, far below the view, so it has no row until EnsureRow builds one.
  RowListEntry* far = list_.Find("k499");
  ASSERT_EQ(far->Row(), nullptr);
  QPointer<QWidget> row = list_.EnsureRow(far);
  ASSERT_FALSE(row.isNull());
  EXPECT_EQ(list_.EnsureRow(far), row.data()) << "made once";
  list_.LayOut();
  EXPECT_TRUE(row.isNull());
}

TEST_F(WindowedRowListTest, LinesFasterThanTheScreenRefreshesAreLaidOutOncePerFrame) {
  auto timer = std::make_unique<TestDelayTimer>();
  TestDelayTimer* frame = timer.get();
  int64_t now_ms = 1000;
  list_.SetFrameTimer(std::move(timer), [&now_ms] { return now_ms; });
  // Clock and timer must advance by the same amount. The clock goes first, so a lay-out fired by
  // the timer already reads the new time.
  const auto pass = [&](int ms) {
    now_ms += ms;
    frame->Advance(ms);
  };
  // A view at the bottom that follows new lines: each lay-out grows the range.
  list_.SetStickToBottom(true);
  Fill(10, {30});
  Bar()->setValue(Bar()->maximum());
  // Ends the frame that the lay-outs above began, so that a0 comes after a quiet one.
  pass(16);
  int lay_outs = 0;
  // The lay-outs counted below each add lines and so change the scroll range, which lets this
  // signal stand for a lay-out.
  QObject::connect(Bar(), &QScrollBar::rangeChanged, [&lay_outs] { ++lay_outs; });

  // The first line after a quiet frame shows at once.
  list_.Append(std::make_unique<Line>("a0", 30));
  list_.LayOutSoon();
  EXPECT_NE(list_.Find("a0")->Row(), nullptr);
  EXPECT_EQ(lay_outs, 1);
  EXPECT_FALSE(list_.IsLayOutWaiting());

  // Those that follow within the frame wait for its end and are laid out once.
  for (int i = 1; i <= 50; ++i) {
    list_.Append(std::make_unique<Line>("a" + std::to_string(i), 30));
    list_.LayOutSoon();
    // Time moves by 1 ms on every tenth line, 5 ms over the 50. The passes below add 10 and 1, so
    // the lay-out still waits at 15 ms and runs at 16.
    pass(i % 10 == 0 ? 1 : 0);
  }
  EXPECT_TRUE(list_.IsLayOutWaiting());
  EXPECT_EQ(list_.Find("a50")->Row(), nullptr);
  EXPECT_EQ(lay_outs, 1);
  pass(16 - 5 - 1);
  EXPECT_TRUE(list_.IsLayOutWaiting());
  pass(1);
  EXPECT_FALSE(list_.IsLayOutWaiting());
  EXPECT_EQ(lay_outs, 2);
  // Ten lines from Fill and a0 to a50 make 61, so the maximum is 1830 - 200 = 1630.
  EXPECT_EQ(Bar()->maximum(), 61 * 30 - kView);
  EXPECT_EQ(Bar()->value(), Bar()->maximum());
  EXPECT_NE(list_.Find("a50")->Row(), nullptr);

  // A LayOut meanwhile takes the waiting one's place.
  list_.Append(std::make_unique<Line>("b", 30));
  list_.LayOutSoon();
  EXPECT_TRUE(list_.IsLayOutWaiting());
  list_.LayOut();
  EXPECT_FALSE(list_.IsLayOutWaiting());
  EXPECT_EQ(lay_outs, 3);
  pass(16);
  EXPECT_EQ(lay_outs, 3);
}

TEST_F(WindowedRowListTest, LinesChangedBeforeALayOutKeepWhereTheUserScrolledOrTheNextLine) {
  auto timer = std::make_unique<TestDelayTimer>();
  TestDelayTimer* frame = timer.get();
  int64_t now_ms = 1000;
  list_.SetFrameTimer(std::move(timer), [&now_ms] { return now_ms; });
  const auto line = [](const std::string& key, int height) {
    auto made = std::make_unique<Line>(key, height);
    // A height given beforehand places the line without an estimate, so exact positions can be
    // expected for lines that have no row.
    made->SetKnownHeight(height);
    return made;
  };
  for (int i = 0; i < 100; ++i) {
    list_.Append(line("k" + std::to_string(i), 30));
  }
  list_.LayOut();
  // 1360 lies 10 pixels into k45, which spans 1350 to 1380. So k46 is seen at 20 and k47 at 50.
  Bar()->setValue(45 * 30 + 10);
  now_ms += 16;
  frame->Advance(16);
  const auto row_of = [this](const char* key) { return list_.Find(key)->Row(); };
  ASSERT_NE(row_of("k47"), nullptr);
  const int k46_at = SeenAt(row_of("k46"));
  const int k47_at = SeenAt(row_of("k47"));

  // Lines come above and wait for the frame; the user scrolls meanwhile.
  list_.Append(std::make_unique<Line>("first", 30));
  // The frame before was quiet, so this lay-out runs at once and begins a new frame; the five
  // inserts after it then have to wait.
  list_.LayOutSoon();
  for (int i = 0; i < 5; ++i) {
    list_.Insert(0, line("above" + std::to_string(i), 50));
    list_.LayOutSoon();
  }
  ASSERT_TRUE(list_.IsLayOutWaiting());
  Bar()->setValue(Bar()->value() + 40);
  // The scroll carries out the waiting lay-out. Five lines of 50 came above, so the bar has to
  // move 250 beyond the user's 40 for k46 to go from 20 to just -20.
  EXPECT_FALSE(list_.IsLayOutWaiting());
  EXPECT_EQ(SeenAt(row_of("k46")), k46_at - 40);

  // More come above, and the line the view stands on goes: the next one stays.
  ASSERT_EQ(SeenAt(row_of("k47")), k47_at - 40);
  for (int i = 0; i < 3; ++i) {
    list_.Insert(0, line("more" + std::to_string(i), 50));
  }
  // k46 now spans -20 to 10 and covers the top edge, so the view is held to it. Once it goes, k47
  // must stay at 10. Above k47 stand 8 inserted lines and k0 to k45, 400 + 1380 = 1780 pixels.
  list_.Remove(list_.Find("k46"));
  EXPECT_EQ(SeenAt(row_of("k47")), k47_at - 40);
  EXPECT_EQ(list_.TopOf(list_.Find("k47")), 8 * 50 + 46 * 30);
}

TEST_F(WindowedRowListTest, TheOldestLinesGoWithTheirRowsAndTheSeenLineStays) {
  Fill(100, {30});
  Bar()->setValue(Bar()->maximum() / 2);
  size_t first_row = 0;
  while (list_.EntryAt(first_row)->Row() == nullptr) {
    ++first_row;
  }
  // The line at the top of the view, below some made rows.
  size_t seen = first_row;
  // The lines take 3000 pixels, so the bar stands at 2800 / 2 = 1400. k46 spans 1380 to 1410 and
  // is the first line not wholly above the view.
  while (SeenAt(list_.EntryAt(seen)->Row()) + list_.EntryAt(seen)->Height() <= 0) {
    ++seen;
  }
  // Some row must exist above the seen line, or the row watched through gone would not be among
  // those removed.
  ASSERT_GT(seen, first_row);
  const int seen_at = SeenAt(list_.EntryAt(seen)->Row());
  const std::string seen_key = list_.EntryAt(seen)->Key();
  QPointer<QWidget> gone = list_.EntryAt(first_row)->Row();

  // Takes away k0 to k45, 1380 pixels. The seen line's top becomes 0 while it still shows at -20,
  // so the bar has to drop from 1400 to 20.
  list_.RemoveFirst(seen);
  list_.LayOut();
  EXPECT_EQ(list_.EntryCount(), 100u - seen);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(list_.Find("k0"), nullptr);
  EXPECT_EQ(list_.EntryAt(0), list_.Find(seen_key));
  EXPECT_EQ(list_.TopOf(list_.Find(seen_key)), 0);
  EXPECT_EQ(SeenAt(list_.Find(seen_key)->Row()), seen_at);

  // A count beyond the number of entries empties the list.
  list_.RemoveFirst(1000);
  list_.LayOut();
  EXPECT_EQ(list_.EntryCount(), 0u);
  EXPECT_TRUE(list_.LiveEntries().empty());
}

}  // namespace

// Rows 30 high are of one kind and show their entry's key as their name; a
// refill can be refused.
class RefillFactory : public LineFactory {
public:
  // Needs entries with a nonzero height: the base makes no row for 0, and the name is set on its
  // result.
  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override {
    QWidget* row = LineFactory::MakeRow(entry, parent);
    row->setObjectName(QString::fromStdString(entry.Key()));
    return row;
  }
  // Kind 0 opens a row to reuse; -1 keeps rows of other heights out of it, so they are made anew
  // each time.
  int RowKind(const RowListEntry& entry) const override {
    return static_cast<const Line&>(entry).row_height == 30 ? 0 : -1;
  }
  // Sets the name even when it refuses, so a refused row bears the new entry's key, and the list
  // has to get another row from MakeRow.
  bool RefillRow(RowListEntry& entry, QWidget* row) override {
    ++refilled;
    row->setObjectName(QString::fromStdString(entry.Key()));
    return accept;
  }

  int refilled = 0;
  bool accept = true;
};

TEST(WindowedRowListRefill, RowsOfAKindAreRefilledWhileScrollingAndShowTheirOwnEntry) {
  for (const bool accept : {true, false}) {
    RefillFactory factory;
    factory.accept = accept;
    WindowedRowList list(&factory);
    list.resize(300, kView);
    list.show();
    for (int i = 0; i < 3000; ++i) {
      // Every tenth line is of the other kind, 300 of 3000, which is the 300 in the bound on rows
      // made below.
      list.Append(std::make_unique<Line>("k" + std::to_string(i), i % 10 == 0 ? 45 : 30));
    }
    list.LayOut();
    size_t most_live = 0;
    // The maximum is read again at each step because measuring rows may change it. setValue clamps
    // to it, so the last step lands on the bottom and ends the loop.
    while (list.verticalScrollBar()->value() < list.verticalScrollBar()->maximum()) {
      list.verticalScrollBar()->setValue(list.verticalScrollBar()->value() + kView);
      most_live = std::max(most_live, list.LiveEntries().size());
      for (const RowListEntry* entry : list.LiveEntries()) {
        ASSERT_TRUE(entry->Row()->isVisible()) << entry->Key();
        ASSERT_EQ(entry->Row()->objectName().toStdString(), entry->Key());
      }
    }
    // Counts refills offered, not those accepted, so it holds in both passes.
    EXPECT_GT(factory.refilled, 2000) << accept;
    // Only the other kind and the first screens are made anew, unless refills fail.
    if (accept) {
      EXPECT_LT(factory.made, 300 + 3 * static_cast<int>(most_live));
    } else {
      EXPECT_GT(factory.made, 2700);
    }
    list.Clear();
    // Kept rows belong to no entry, so LiveEntries would not reveal them; looking at the children
    // shows that Clear deletes them too.
    EXPECT_TRUE(
        list.widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
  }
}

namespace {

// Rows of one kind whose height comes from their layout: a refill gives the
// box inside the entry's height.
class LaidOutFactory : public RowFactory {
public:
  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override {
    auto* row = new QWidget(parent);
    row->setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    // The row takes its size from the layout, and only when the layout is activated. Until then a
    // resized box leaves the row at its old height.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(new QWidget(row));
    RefillRow(entry, row);
    return row;
  }
  int RowKind(const RowListEntry& /*entry*/) const override { return 0; }
  bool RefillRow(RowListEntry& entry, QWidget* row) override {
    row->findChild<QWidget*>()->setFixedSize(100, static_cast<Line&>(entry).row_height);
    return true;
  }
};

}  // namespace

TEST(WindowedRowListRefill, KeptRowsWaitOutOfSightAndARefillIsMeasuredAtOnce) {
  LaidOutFactory factory;
  WindowedRowList list(&factory);
  list.resize(300, kView);
  list.show();
  // A widget has focus only in the active window, so the list is activated before its first row is
  // focused.
  QApplication::setActiveWindow(&list);
  for (int i = 0; i < 600; ++i) {
    list.Append(std::make_unique<Line>("k" + std::to_string(i), i % 3 == 0 ? 45 : 30));
  }
  list.LayOut();
  QWidget* focused = list.EntryAt(0)->Row();
  focused->setFocus();
  ASSERT_TRUE(focused->hasFocus());
  QScrollBar* bar = list.verticalScrollBar();
  while (bar->value() < bar->maximum()) {
    bar->setValue(bar->value() + kView);
    std::vector<const QWidget*> live;
    for (const RowListEntry* entry : list.LiveEntries()) {
      const int height = static_cast<const Line*>(entry)->row_height;
      // No events are processed after the scroll, so the list itself must run a refilled row's
      // layout before it records the height and places the rows below.
      ASSERT_EQ(entry->Row()->height(), height) << entry->Key();
      ASSERT_EQ(entry->Height(), height) << entry->Key();
      ASSERT_EQ(entry->Row()->y(), list.TopOf(entry)) << entry->Key();
      live.push_back(entry->Row());
    }
    for (const QWidget* row :
         list.widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      // A child row that no live entry owns is a kept one. It must lie wholly above the content's
      // top edge at 0, where no scroll position can show it.
      if (std::find(live.begin(), live.end(), row) == live.end()) {
        ASSERT_LT(row->geometry().bottom(), 0) << "a kept row is never seen";
        ASSERT_FALSE(row->hasFocus()) << "a row that leaves keeps no focus";
      }
    }
  }
}

namespace {

// Rows of one kind holding a frame of a fixed size whose own layout places a mark
// after a lead as wide as the entry's height: a refill moves the mark inside a
// frame that keeps its size.
class NestedFactory : public RowFactory {
public:
  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override {
    auto* row = new QWidget(parent);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* frame = new QWidget(row);
    // Keeps the row's size the same through a refill, so no outer size change reveals that the
    // inner layout has to run again.
    frame->setFixedSize(200, 20);
    column->addWidget(frame);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    // The lead must be created before the mark, because RefillRow resizes the first widget that
    // findChild meets in the frame.
    line->addWidget(new QWidget(frame));
    auto* mark = new QWidget(frame);
    mark->setObjectName("mark");
    mark->setFixedSize(10, 10);
    line->addWidget(mark);
    line->addStretch();
    RefillRow(entry, row);
    return row;
  }
  int RowKind(const RowListEntry& /*entry*/) const override { return 0; }
  bool RefillRow(RowListEntry& entry, QWidget* row) override {
    QWidget* frame = row->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    frame->findChild<QWidget*>()->setFixedSize(static_cast<Line&>(entry).row_height, 20);
    return true;
  }
};

}  // namespace

TEST(WindowedRowListRefill, ARefilledRowIsLaidOutWithinItsFramesBeforeItIsPainted) {
  NestedFactory factory;
  WindowedRowList list(&factory);
  list.resize(300, kView);
  list.show();
  for (int i = 0; i < 600; ++i) {
    list.Append(std::make_unique<Line>("k" + std::to_string(i), i % 3 == 0 ? 45 : 30));
  }
  list.LayOut();
  QScrollBar* bar = list.verticalScrollBar();
  while (bar->value() < bar->maximum()) {
    bar->setValue(bar->value() + kView);
    for (const RowListEntry* entry : list.LiveEntries()) {
      // With no margins or spacing the mark starts where the lead ends: at 45 for every third line
      // and at 30 for the others, as soon as the scroll returns.
      ASSERT_EQ(entry->Row()->findChild<QWidget*>("mark")->x(),
                static_cast<const Line*>(entry)->row_height)
          << entry->Key();
    }
  }
}

namespace {

// Rows of one kind, each a button the Tab key can reach.
class ButtonRowFactory : public RowFactory {
public:
  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override {
    auto* row = new QWidget(parent);
    row->setFixedSize(100, 30);
    new QPushButton(QString::fromStdString(entry.Key()), row);
    return row;
  }
  int RowKind(const RowListEntry& /*entry*/) const override { return 0; }
  bool RefillRow(RowListEntry& entry, QWidget* row) override {
    row->findChild<QPushButton*>()->setText(QString::fromStdString(entry.Key()));
    return true;
  }
};

}  // namespace

TEST(WindowedRowListRefill, TabNeverLandsInAKeptRow) {
  ButtonRowFactory factory;
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* before = new QPushButton("before", &window);
  auto* list = new WindowedRowList(&factory, &window);
  auto* after = new QPushButton("after", &window);
  column->addWidget(before);
  column->addWidget(list);
  column->addWidget(after);
  window.resize(300, kView + 80);
  window.show();
  QApplication::setActiveWindow(&window);
  for (int i = 0; i < 400; ++i) {
    list->Append(std::make_unique<Line>("k" + std::to_string(i), 30));
  }
  list->LayOut();
  // Focus as it arrives, before the list scrolls to the newly focused row.
  int in_live_rows = 0;
  int in_kept_rows = 0;
  // Serves as the connection's context. Being declared after the counters and the window, it is
  // destroyed before them, so no focus change during their teardown reaches the lambda.
  QObject watch;
  QObject::connect(qApp, &QApplication::focusChanged, &watch, [&](QWidget*, QWidget* now) {
    if (now == nullptr || !list->widget()->isAncestorOf(now)) {
      return;
    }
    const auto& live = list->LiveEntries();
    const bool in_live = std::any_of(live.begin(), live.end(), [now](const RowListEntry* entry) {
      return entry->Row()->isAncestorOf(now);
    });
    ++(in_live ? in_live_rows : in_kept_rows);
  });

  const struct {
    QPushButton* start;
    int key;
  } walks[] = {{before, Qt::Key_Tab}, {after, Qt::Key_Backtab}};
  for (const auto& walk : walks) {
    SCOPED_TRACE(walk.key);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    // More children than live entries means that kept rows exist; without them the walk could not
    // show that Tab passes them by.
    ASSERT_GT(list->widget()->children().size(), list->LiveEntries().size()) << "rows are kept";
    walk.start->setFocus();
    for (int press = 0; press < 30; ++press) {
      QKeyEvent tab(QEvent::KeyPress, walk.key, Qt::NoModifier);
      QApplication::sendEvent(QApplication::focusWidget(), &tab);
    }
    // The view holds about 200 / 30, or 7, rows, so over 20 landings take the walk past the first
    // screen and through rows the list brings in as it scrolls.
    EXPECT_GT(in_live_rows, 20);
    EXPECT_EQ(in_kept_rows, 0);
    in_live_rows = 0;
    in_kept_rows = 0;
  }
}
