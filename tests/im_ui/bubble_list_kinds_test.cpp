/*
 * Feeds message records to the chat room, team and one-to-one lists and counts the row and content
 * widgets that appear. Record builds the messages, the list receives them by reference or raw
 * pointer, and CountsOf reads the result from the widget tree. Rows and contents are counted apart
 * because a list may give a message a row and leave that row empty. The one-to-one and team lists
 * are read straight after the add call, while the chat room list must first be waited for.
 */
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "im/ui/bubble/base_bubble_form.h"
#include "im/ui/bubble/base_chat_bubble.h"
#include "im/ui/bubble/rows/chat_room_left_bubble.h"
#include "im/ui/bubble/rows/chat_room_right_bubble_form.h"
#include "im/ui/bubble/rows/middle_bubble_form.h"
#include "im/ui/bubble/rows/team_left_bubble_form.h"
#include "im/model/bubble_record_kinds.h"
#include "im/ui/list/chat_room_bubble_list_form.h"
#include "im/ui/list/p2p_bubble_list_form.h"
#include "im/ui/list/team_bubble_list_form.h"
#include "tests/support/wait_until.h"

namespace {

// Base for the message times, so that a test states only offsets and the order by time can be read
// from them.
constexpr int64_t kKindsT0 = 1700000000000LL;

// Info must be a record type derived from BaseBubbleInfo, and the caller owns the result. Sender
// and session are the same for every record, so records differ only in kind, id, direction and
// time.
template <typename Info>
std::unique_ptr<BaseBubbleInfo> Record(const std::string& id, int direction, int64_t time) {
  auto info = std::make_unique<Info>();
  info->SetMessageId(id);
  info->SetSenderAccid("stu200");
  info->SetSessionId("team7");
  info->SetDirection(direction);
  info->SetMessageTime(time);
  info->SetLive(true);
  return info;
}

// How many rows and contents of the list are alive.
struct Counts {
  int rows;
  int contents;
};

// findChildren searches the whole tree below the list, so contents nested inside rows are found
// too. A row without a content raises only the first number.
Counts CountsOf(const QWidget* list) {
  return {list->findChildren<BaseChatBubble*>().size(),
          list->findChildren<BaseBubbleForm*>().size()};
}

TEST(BubbleListKindsTest, TheChatRoomShowsEveryRecordInArrivalOrderWithTextAndSystemOnly) {
  ChatRoomBubbleListForm list;
  list.resize(480, 400);
  list.show();
  std::vector<std::unique_ptr<BaseBubbleInfo>> records;
  // The first two records share the id "a" and are 5000 later than the six behind them. Merging by
  // id would give seven rows, and sorting by time would move these two to the end.
  records.push_back(Record<RichTextBubbleInfo>("a", kBubbleReceived, kKindsT0 + 5000));
  records.push_back(Record<RichTextBubbleInfo>("a", kBubbleOwn, kKindsT0 + 5000));
  records.push_back(Record<SystemBubbleInfo>("s", kBubbleCentred, kKindsT0));
  records.push_back(Record<ImageBubbleInfo>("i", kBubbleReceived, kKindsT0));
  records.push_back(Record<AudioBubbleInfo>("v", kBubbleReceived, kKindsT0));
  records.push_back(Record<FileBubbleInfo>("f", kBubbleReceived, kKindsT0));
  records.push_back(Record<CalloutBubbleInfo>("c", kBubbleReceived, kKindsT0));
  records.push_back(Record<ErrorBookBubbleInfo>("e", kBubbleReceived, kKindsT0));
  BubbleList batch;
  for (const auto& record : records) {
    batch.push_back(record.get());
  }
  list.AddBubbles(batch);
  // The class chat lays its new lines out at the next frame.
  ASSERT_TRUE(WaitUntil([&list] { return CountsOf(&list).rows == 8; }));

  const Counts counts = CountsOf(&list);
  EXPECT_EQ(counts.rows, 8);
  // Only the two texts and the system line get a content; the other five rows stay empty.
  EXPECT_EQ(counts.contents, 3);
  std::vector<BaseChatBubble*> rows;
  for (BaseChatBubble* row : list.findChildren<BaseChatBubble*>()) {
    rows.push_back(row);
  }
  // findChildren follows the object tree and not the screen, so the rows are put in order from top
  // to bottom before they are indexed.
  std::sort(rows.begin(), rows.end(),
            [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
  EXPECT_NE(qobject_cast<ChatRoomLeftBubble*>(rows[0]), nullptr);
  EXPECT_NE(qobject_cast<ChatRoomRightBubbleForm*>(rows[1]), nullptr);
  EXPECT_NE(qobject_cast<MiddleBubbleForm*>(rows[2]), nullptr);
  // Nothing is kept per message: a send result reaches nothing and removes nothing.
  list.UpdateMessageStatus("a", 2, -1);
  EXPECT_EQ(CountsOf(&list).rows, 8);
  list.ClearBubbles();
  // A row waiting for deferred deletion would still be found here, so clearing has to take the
  // rows out of the tree at once.
  EXPECT_EQ(CountsOf(&list).rows, 0);
}

TEST(BubbleListKindsTest, ATeamShowsAnErrorBookReminderAsAnEmptyRowAndAsksTeamHistory) {
  TeamBubbleListForm list("team7", 480, 400);
  std::vector<std::string> queries;
  BubbleListServices services;
  // Flattens each history request into one string, for example "team7/1/20" for session team7,
  // type 1 and count 20.
  services.query_history = [&queries](const std::string& session, int type, int count) {
    queries.push_back(session + "/" + std::to_string(type) + "/" + std::to_string(count));
  };
  list.SetServices(services);
  list.resize(480, 400);
  list.show();
  const auto reminder = Record<ErrorBookBubbleInfo>("e", kBubbleReceived, kKindsT0);
  list.AddBubble(*reminder);
  EXPECT_EQ(CountsOf(&list).rows, 1);
  EXPECT_EQ(CountsOf(&list).contents, 0);
  EXPECT_NE(list.findChild<TeamLeftBubbleForm*>(), nullptr);
  // click() runs the connected slots before it returns, so the query can be checked on the next
  // line without an event loop.
  list.findChild<QPushButton*>("btn_message_text_1")->click();
  EXPECT_EQ(queries, std::vector<std::string>{"team7/1/20"});
}

TEST(BubbleListKindsTest, TheOneToOneListShowsEveryKindWithItsContent) {
  P2PBubbleListForm list("stu200", 480, 400);
  list.SetServices(BubbleListServices());
  list.resize(480, 400);
  list.show();
  std::vector<std::unique_ptr<BaseBubbleInfo>> records;
  records.push_back(Record<RichTextBubbleInfo>("t", kBubbleReceived, kKindsT0));
  // Times rise by one per record, so arrival order and time order agree here.
  records.push_back(Record<ImageBubbleInfo>("i", kBubbleOwn, kKindsT0 + 1));
  records.push_back(Record<AudioBubbleInfo>("v", kBubbleReceived, kKindsT0 + 2));
  records.push_back(Record<SystemBubbleInfo>("s", kBubbleCentred, kKindsT0 + 3));
  records.push_back(Record<FileBubbleInfo>("f", kBubbleReceived, kKindsT0 + 4));
  records.push_back(Record<CalloutBubbleInfo>("c", kBubbleOwn, kKindsT0 + 5));
  records.push_back(Record<ErrorBookBubbleInfo>("e", kBubbleCentred, kKindsT0 + 6));
  BubbleList batch;
  for (const auto& record : records) {
    batch.push_back(record.get());
  }
  list.AddBubbles(batch);
  EXPECT_EQ(CountsOf(&list).rows, 7);
  EXPECT_EQ(CountsOf(&list).contents, 7);
}

}  // namespace
