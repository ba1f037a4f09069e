/*
 * Tests the shared mechanics of a message list: a minimal subclass supplies fake rows and
 * contents, and a shared log records which rows were made and what the contents were told. Each
 * test adds records, mostly built by Message or AddMessages, then reads back entry counts, the
 * log, the live row widgets or the scroll bar. Rows exist just for messages near the view, so a
 * null from RowOf can mean a removed message or one scrolled away. Positions are exact because a
 * fake row is 16 pixels taller than its content, 46 for a content of 30.
 */
#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "im/ui/list/base_bubble_list_form.h"
#include "im/model/bubble_record_kinds.h"
#include "tests/im_ui/fake_bubbles.h"

namespace {

constexpr int kViewHeight = 400;

// Appends every message, shows an id once and makes a content of every kind: the
// base's mechanics with nothing of the real lists' ordering.
class FakeList : public BaseBubbleListForm {
public:
  FakeList() : log(std::make_shared<FakeBubbleLog>()) {
    setFixedWidth(480);
    resize(480, kViewHeight);
  }

  // Child widgets are deleted by the QWidget base destructor, after this member is gone, so a
  // content can reach the log at that point only through a shared pointer of its own.
  std::shared_ptr<FakeBubbleLog> log;
  std::map<std::string, int> contents_made;

protected:
  BaseChatBubble* CreateLeftBubble(const std::string& /*session_id*/,
                                   const std::string& sender) override {
    return MakeRow("left:" + sender);
  }
  BaseChatBubble* CreateMiddleBubble() override { return MakeRow("middle"); }
  BaseChatBubble* CreateRightBubble(const std::string& /*session_id*/,
                                    const std::string& sender) override {
    return MakeRow("right:" + sender);
  }
  BaseBubbleForm* CreateRichTextContent(const RichTextBubbleInfo& info) override {
    return MakeContent("text", info);
  }
  BaseBubbleForm* CreateImageContent(const ImageBubbleInfo& info) override {
    return MakeContent("image", info);
  }
  BaseBubbleForm* CreateAudioContent(const AudioBubbleInfo& info) override {
    return MakeContent("audio", info);
  }
  BaseBubbleForm* CreateFileContent(const FileBubbleInfo& info) override {
    return MakeContent("file", info);
  }
  BaseBubbleForm* CreateCalloutContent(const CalloutBubbleInfo& info) override {
    return MakeContent("callout", info);
  }
  BaseBubbleForm* CreateSystemContent(const SystemBubbleInfo& info) override {
    return MakeContent("system", info);
  }
  BaseBubbleForm* CreateErrorBookContent(const ErrorBookBubbleInfo& info) override {
    return MakeContent("error_book", info);
  }

private:
  BaseChatBubble* MakeRow(const std::string& side) {
    log->rows_made.push_back(side);
    return new FakeRow(side, this);
  }
  BaseBubbleForm* MakeContent(const std::string& kind, const BaseBubbleInfo& info) {
    ++contents_made[kind];
    return new FakeContent(info, log, this);
  }
};

// A call-record message whose content is height pixels tall.
CalloutBubbleInfo Message(int number, int height = 30, int direction = kBubbleReceived) {
  CalloutBubbleInfo info;
  info.SetMessageId("m" + std::to_string(number));
  info.SetSenderAccid("stu");
  info.SetSessionId("stu");
  info.SetDirection(direction);
  info.SetMessageTime(1700000000000LL + number * 1000LL);
  // The height travels as the length of the summary: 30 characters make a content of 30 pixels and
  // a row of 46.
  info.SetSummary(std::u16string(static_cast<size_t>(height), u'x'));
  return info;
}

// Even numbers get height_b and odd ones height_a, so a call with 3, 20, 120 gives contents of
// 120, 20 and 120 pixels.
void AddMessages(FakeList* list, int count, int height_a, int height_b) {
  std::vector<CalloutBubbleInfo> records;
  records.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    records.push_back(Message(i, i % 2 ? height_a : height_b));
  }
  BubbleList batch;
  // Pointers are taken once the vector is complete, so no growth can move the records under them.
  // The records die when this function returns, which makes the batch good for this one call.
  for (CalloutBubbleInfo& record : records) {
    batch.push_back(&record);
  }
  list->AddBubbles(batch);
}

std::vector<FakeRow*> LiveRows(const QWidget* list) {
  const QList<FakeRow*> rows = list->findChildren<FakeRow*>();
  return std::vector<FakeRow*>(rows.begin(), rows.end());
}

// A row is identified by the id its content holds. A row without a content, as for an unknown
// kind, is passed over.
FakeRow* RowOf(const QWidget* list, const std::string& msg_id) {
  for (FakeRow* row : LiveRows(list)) {
    const auto* content = row->findChild<FakeContent*>();
    if (content && content->MessageId() == msg_id) {
      return row;
    }
  }
  return nullptr;
}

class BubbleListBaseTest : public ::testing::Test {
protected:
  void SetUp() override { list_.show(); }

  FakeList list_;
};

TEST_F(BubbleListBaseTest, RowsFollowTheDirectionAndContentsTheKind) {
  struct Case {
    int direction;
    std::string row;
  };
  // 7 is a value beside the three named directions and is expected to fall back to a left row.
  const Case cases[] = {{kBubbleReceived, "left:stu"},
                        {kBubbleOwn, "right:stu"},
                        {kBubbleCentred, "middle"},
                        {7, "left:stu"}};
  int number = 0;
  for (const Case& c : cases) {
    list_.AddBubble(Message(number++, 30, c.direction));
    EXPECT_EQ(list_.log->rows_made.back(), c.row) << "direction " << c.direction;
  }

  RichTextBubbleInfo text;
  ImageBubbleInfo image;
  AudioBubbleInfo audio;
  SystemBubbleInfo system;
  FileBubbleInfo file;
  ErrorBookBubbleInfo error_book;
  // The last two records get a row but no content: 42 matches no factory, and the other claims the
  // picture kind without being an ImageBubbleInfo.
  BaseBubbleInfo unknown;
  unknown.SetKind(42);
  BaseBubbleInfo mislabelled;  // says picture, is not one
  mislabelled.SetKind(kBubbleImage);
  BaseBubbleInfo* records[] = {&text, &image,      &audio,   &system,
                               &file, &error_book, &unknown, &mislabelled};
  BubbleList batch;
  for (BaseBubbleInfo* record : records) {
    record->SetMessageId("k" + std::to_string(number++));
    batch.push_back(record);
  }
  list_.AddBubbles(batch);

  // The 4 callouts are the direction cases above. With the 8 records of the batch they make the 12
  // entries, whether or not a content was made.
  const std::map<std::string, int> expected = {{"text", 1},      {"image", 1}, {"audio", 1},
                                               {"system", 1},    {"file", 1},  {"callout", 4},
                                               {"error_book", 1}};
  EXPECT_EQ(list_.contents_made, expected);
  EXPECT_EQ(list_.GetEntryCount(), 12);
}

TEST_F(BubbleListBaseTest, SameIdTwiceShowsOnceInAListThatChecksIds) {
  list_.AddBubble(Message(1));
  list_.AddBubble(Message(1));
  EXPECT_EQ(list_.GetEntryCount(), 1);
  EXPECT_EQ(LiveRows(&list_).size(), 1u);
}

TEST_F(BubbleListBaseTest, SendResultsReachTheContentAndRefusalRemovesTheRow) {
  struct Case {
    int result;
    int state;  // -1: the content hears nothing
    bool removed;
  };
  // Result 2 takes the row away as well as telling its content. Result 5 tells the content
  // nothing, yet the row still takes over the new time.
  const Case cases[] = {{0, kBubbleOutcomeSent, false},
                        {1, kBubbleOutcomeFailed, false},
                        {2, kBubbleOutcomeNotInTeam, true},
                        {5, -1, false}};
  int number = 0;
  for (const Case& c : cases) {
    const int id = number++;
    list_.AddBubble(Message(id));
    list_.log->send_states.clear();
    list_.UpdateMessageStatus("m" + std::to_string(id), c.result, 1800000000000LL);
    if (c.state < 0) {
      EXPECT_TRUE(list_.log->send_states.empty()) << "result " << c.result;
    } else {
      ASSERT_EQ(list_.log->send_states.size(), 1u) << "result " << c.result;
      EXPECT_EQ(list_.log->send_states[0].second, c.state);
    }
    FakeRow* row = RowOf(&list_, "m" + std::to_string(id));
    EXPECT_EQ(row == nullptr, c.removed) << "result " << c.result;
    if (row) {
      EXPECT_EQ(row->GetMessageTime(), 1800000000000LL);
    }
  }
  EXPECT_EQ(list_.GetEntryCount(), 3);
}

TEST_F(BubbleListBaseTest, LateResultsForClearedOrRemovedMessagesReachNothing) {
  AddMessages(&list_, 5, 30, 30);
  // Two ways of disappearing are covered: m2 goes by refusal, m1 and m4 by the clear. The log is
  // emptied afterwards because the refusal itself reports to the content of m2.
  list_.UpdateMessageStatus("m2", 2, -1);  // removed
  list_.ClearBubbles();
  list_.log->send_states.clear();
  for (const char* id : {"m1", "m2", "m4"}) {
    list_.UpdateMessageStatus(id, 1, -1);
    list_.UpdateMessageStatus(id, 0, 1800000000000LL);
  }
  EXPECT_TRUE(list_.log->send_states.empty());
  EXPECT_EQ(list_.GetEntryCount(), 0);
  EXPECT_TRUE(LiveRows(&list_).empty());
  EXPECT_EQ(list_.GetVerticalScrollBar()->value(), 0);

  // A cleared id may come again as a new message.
  list_.AddBubble(Message(1));
  EXPECT_EQ(list_.GetEntryCount(), 1);
}

TEST_F(BubbleListBaseTest, FailureOfARowThatScrolledAwayReachesAFreshContent) {
  AddMessages(&list_, 200, 30, 50);
  ASSERT_EQ(RowOf(&list_, "m0"), nullptr);
  // m0 has no widget when its result arrives, so a content has to be made for the failure to reach
  // one.
  list_.UpdateMessageStatus("m0", 1, -1);
  ASSERT_EQ(list_.log->send_states.size(), 1u);
  // The second value is the state given to the content, not the result: result 1 arrives as state
  // 2.
  EXPECT_EQ(list_.log->send_states[0], std::make_pair(std::string("m0"), 2));
  // The view stays at the newest message.
  QScrollBar* bar = list_.GetVerticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(BubbleListBaseTest, TenThousandMessagesMakeOnlyTheRowsNearTheView) {
  AddMessages(&list_, 10000, 30, 70);
  QScrollBar* bar = list_.GetVerticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
  // 400 pixels of view at 46..86 pixels a row, with a few beyond.
  const size_t near_view = 5 * kViewHeight / 46 + 2;
  // The bound is five view heights filled with the shortest rows: 2000 / 46 is 43 in whole
  // numbers, plus 2 gives 45, however many messages the list holds.
  EXPECT_LE(LiveRows(&list_).size(), near_view);
  EXPECT_NE(RowOf(&list_, "m9999"), nullptr);

  bar->setValue(bar->minimum());
  EXPECT_LE(LiveRows(&list_).size(), near_view);
  EXPECT_NE(RowOf(&list_, "m0"), nullptr);
  EXPECT_EQ(RowOf(&list_, "m9999"), nullptr);
  EXPECT_EQ(RowOf(&list_, "m0")->y(), 0);
}

TEST_F(BubbleListBaseTest, ScrollingUpKeepsWhatTheUserSeesWhileRowsAboveAreMeasured) {
  // The first rows measured set the estimate; rows above differ from it.
  AddMessages(&list_, 300, 20, 120);
  QScrollBar* bar = list_.GetVerticalScrollBar();
  const int page = list_.findChild<QScrollArea*>()->viewport()->height();
  // 150 rows of 36 pixels and 150 of 136 make 25800, so 20 pages of about 400 stay clear of the
  // top, where a shortened step would upset the arithmetic.
  for (int screen = 0; screen < 20; ++screen) {
    const int value = bar->value();
    FakeRow* top_row = nullptr;
    for (FakeRow* row : LiveRows(&list_)) {
      if (row->y() <= value && value < row->y() + row->height()) {
        top_row = row;
      }
    }
    ASSERT_NE(top_row, nullptr);
    const int seen_at = top_row->y() - value;
    bar->setValue(value - page);
    ASSERT_FALSE(top_row->isHidden());
    // The bar is read again instead of assuming value - page, since measuring the rows above may
    // shift it. A row seen at -10 before a page of 400 must be at 390 afterwards.
    EXPECT_EQ(top_row->y() - bar->value(), seen_at + page) << "screen " << screen;
  }
}

TEST_F(BubbleListBaseTest, ARowThatGrowsAfterItWasMadeMovesTheRowsBelow) {
  AddMessages(&list_, 3, 30, 30);
  FakeRow* first = RowOf(&list_, "m0");
  ASSERT_NE(first, nullptr);
  first->setFixedHeight(200);
  EXPECT_EQ(RowOf(&list_, "m1")->y(), first->y() + 200);
  // m2 lies below the grown row and one untouched row: 200 + 46 = 246.
  EXPECT_EQ(RowOf(&list_, "m2")->y(), first->y() + 246);
}

TEST_F(BubbleListBaseTest, ScrollFollowStaysAtTheBottomOrMovesByTheGrowth) {
  AddMessages(&list_, 12, 30, 30);  // every row made and 46 pixels: the estimate is exact
  QScrollBar* bar = list_.GetVerticalScrollBar();
  ASSERT_EQ(bar->value(), bar->maximum());
  list_.AddBubble(Message(100));
  EXPECT_EQ(bar->value(), bar->maximum());

  bar->setValue(bar->maximum() / 2);
  const int maximum = bar->maximum();
  CalloutBubbleInfo more[3] = {Message(101), Message(102), Message(103)};
  list_.AddBubbles({&more[0], &more[1], &more[2]});
  EXPECT_EQ(bar->maximum(), maximum + 3 * 46);
  // Away from the bottom the view does not follow. The expected value is the growth itself, 3 * 46
  // = 138, not the old value plus the growth.
  EXPECT_EQ(bar->value(), 3 * 46);
}

TEST_F(BubbleListBaseTest, HistoryStateWithoutButtonChangesNothing) {
  list_.SetHistoryState(kHistoryAll);
  EXPECT_EQ(list_.GetHistoryState(), kHistoryMore);
}

}  // namespace
