#include <gtest/gtest.h>

#include <memory>

#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/model/rich_text_bubble_info.h"
#include "tests/im_service/im_test_threads.h"

namespace {

nim::SessionData Entry(const std::string& id, int64_t time, int unread,
                       const std::string& command = "message") {
  nim::SessionData entry;
  entry.id = id;
  entry.msg_time = time;
  entry.unread_count = unread;
  entry.command = command;
  entry.msg_body = "hi " + id;
  return entry;
}

nim::SessionDataList Sessions(int count) {
  nim::SessionDataList list;
  for (int i = 0; i < count; ++i) {
    list.sessions.push_back(Entry("s" + std::to_string(100 + i), 1000 + i, 0));
  }
  return list;
}

BaseBubbleInfo* Bubble(const std::string& session_id, const std::string& msg_id, int64_t time) {
  auto* bubble = new RichTextBubbleInfo();
  bubble->session_id = session_id;
  bubble->message_id = msg_id;
  bubble->message_time = time;
  return bubble;
}

// What the views heard from the module under test.
class MessageModulerTest : public ::testing::Test {
protected:
  void SetUp() override {
    SessionObserver sessions;
    sessions.OnSessionList = [this](std::set<BaseSessionInfo> page, int flag) {
      pages_.push_back({page.size(), flag});
    };
    sessions.OnSessionUnreadCount = [this](std::string id, int count) {
      session_unread_.push_back({id, count});
    };
    sessions.OnSessionActivated = [this](std::string id, int, bool) { activated_.push_back(id); };
    sessions.OnSessionRemoved = [this](std::string id) { removed_.push_back(id); };
    sessions.OnSessionUpdated = [this](BaseSessionInfo record) { updated_.push_back(record); };
    removers_ += MessageViewController::GetInstance()->RegisterSessionObserver(sessions);
    removers_ += MessageViewController::GetInstance()->RegisterUnreadCountObserver(
        [this](int total) { totals_.push_back(total); });
    ChatObserver chat;
    chat.OnNewBubbles = [this](BubbleList list) { delivered_.push_back(list); };
    removers_ += MessageViewController::GetInstance()->RegisterChatObserver(chat);
  }

  MessageModuler module_;
  std::vector<std::pair<size_t, int>> pages_;
  std::vector<std::pair<std::string, int>> session_unread_;
  std::vector<std::string> activated_;
  std::vector<std::string> removed_;
  std::vector<BaseSessionInfo> updated_;
  std::vector<int> totals_;
  std::vector<BubbleList> delivered_;
  ScopedRemovers removers_;
};

TEST_F(MessageModulerTest, TwentyFiveSessionsComeInPagesOfTenTenFiveThenNone) {
  module_.SetSessionListRequested();
  module_.OnQueryChatList(7, Sessions(25));
  module_.LoadMoreSessions();
  module_.LoadMoreSessions();
  module_.LoadMoreSessions();
  const std::vector<std::pair<size_t, int>> expected = {{10, 0}, {10, 1}, {5, 1}, {0, 1}};
  EXPECT_EQ(pages_, expected);
  EXPECT_EQ(totals_, std::vector<int>{7});
}

TEST_F(MessageModulerTest, BeforeTheFirstLoadAPageIsAnnouncedButNotMarkedShown) {
  module_.OnQueryChatList(0, Sessions(12));
  module_.LoadMoreSessions();
  ASSERT_EQ(pages_.size(), 2u);
  EXPECT_EQ(pages_[1].first, 10u);
}

TEST_F(MessageModulerTest, AnUpdateKeepsTheNameOfAKnownSessionAndTakesTheRest) {
  Json::Value team;
  team["tid"] = "p1";
  team["name"] = "Math";
  team["valid"] = 1;
  team["member_count"] = 3;
  module_.OnTeamInfo("p1", nim::TeamInfo(team));
  EXPECT_EQ(module_.GetSessionInfo("p1").name, u"Math");

  nim::SessionData update = Entry("p1", 2000, 4);
  update.type = 1;
  update.placed_on_top = true;
  module_.OnSessionChange(update, 9);
  const BaseSessionInfo merged = module_.GetSessionInfo("p1");
  EXPECT_EQ(merged.name, u"Math");
  EXPECT_EQ(merged.session_type, kSessionTypeTeam);
  EXPECT_EQ(merged.last_message_time, 2000);
  EXPECT_EQ(merged.unread_count, 4);
  EXPECT_TRUE(merged.pinned);
  EXPECT_EQ(merged.last_message_summary, u"hi p1");
  EXPECT_EQ(module_.GetOldestTime("p1"), 2000);
  EXPECT_EQ(totals_.back(), 9);

  module_.OnSessionChange(Entry("fresh", 3000, 1), 10);
  EXPECT_EQ(module_.GetSessionInfo("fresh").GetSessionId(), "fresh");
}

TEST_F(MessageModulerTest, ARemovalErasesTheSessionAndItsOldestTime) {
  module_.OnSessionChange(Entry("p2", 500, 0), 0);
  module_.OnSessionChange(Entry("p2", 0, 0, "delete"), 0);
  EXPECT_TRUE(module_.GetSessionInfo("p2").GetSessionId().empty());
  EXPECT_EQ(module_.GetOldestTime("p2"), 0);
  EXPECT_EQ(removed_, std::vector<std::string>{"p2"});
}

TEST_F(MessageModulerTest, UnreadCountsSkipTheChatOnScreenOfTheActiveWindow) {
  module_.OnSessionChange(Entry("p3", 500, 0), 2);
  session_unread_.clear();
  totals_.clear();
  module_.SetCurrentSessionId("p3");
  module_.SetMessageWindowActive(true);
  module_.UpdateUnreadCount("p3", 1);
  EXPECT_TRUE(session_unread_.empty());

  module_.SetMessageWindowActive(false);
  module_.UpdateUnreadCount("p3", 1);
  module_.UpdateUnreadCount("p3", 0);
  module_.UpdateUnreadCount("unknown", 1);
  const std::vector<std::pair<std::string, int>> expected = {{"p3", 1}, {"p3", 0}};
  EXPECT_EQ(session_unread_, expected);
  // Clearing leaves the total to the IM service's next report.
  EXPECT_EQ(totals_, (std::vector<int>{3, 3}));
}

TEST_F(MessageModulerTest, TheOldestTimeIsTheSmallestOfEveryHistoryPage) {
  nim::QueryMsglogResult newer;
  nim::QueryMsglogResult older;
  for (int64_t time : {5000, 4000}) {
    nim::IMMessage message;
    message.talk_id = "p4";
    message.client_msg_id = "n" + std::to_string(time);
    message.time = time;
    newer.msglogs.push_back(message);
  }
  nim::IMMessage oldest = newer.msglogs.back();
  oldest.client_msg_id = "o1";
  oldest.time = 3000;
  older.msglogs.push_back(oldest);
  module_.SetSessionListRequested();
  module_.OnChatHistory("p4", 0, newer);
  module_.OnChatHistory("p4", 0, older);
  EXPECT_EQ(module_.GetOldestTime("p4"), 3000);
  ASSERT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(delivered_[0].size(), 2u);
}

TEST_F(MessageModulerTest, RecordsHeldBackBeforeTheFirstLoadFollowTheFirstBatchAfterIt) {
  BaseBubbleInfo* early = Bubble("p5", "early", 1);
  module_.AddBubble(early);
  module_.NotifyBubbles("p5", {early});
  EXPECT_TRUE(delivered_.empty());

  module_.SetSessionListRequested();
  BaseBubbleInfo* late = Bubble("p5", "late", 2);
  module_.AddBubble(late);
  module_.NotifyBubbles("p5", {late});
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0], (BubbleList{late, early}));
}

TEST_F(MessageModulerTest, AReplacedRecordIsFreedOnceAndTheSameRecordNever) {
  BaseBubbleInfo* first = Bubble("p6", "m1", 1);
  module_.StoreBubble(first);
  // Storing the held record again must not free it.
  module_.StoreBubble(first);
  EXPECT_EQ(module_.FindBubble("m1", "p6"), first);
  module_.OnSendMessageSuccess("m1", "p6", 77);
  EXPECT_EQ(first->GetMessageTime(), 77);

  BaseBubbleInfo* second = Bubble("p6", "m1", 2);
  module_.StoreBubble(second);
  EXPECT_EQ(module_.FindBubble("m1", "p6"), second);
  module_.OnSendMessageSuccess("unknown", "p6", 99);
  EXPECT_EQ(second->GetMessageTime(), 2);
}

TEST_F(MessageModulerTest, AReplacedRecordThatWaitedForTheFirstLoadIsNotDelivered) {
  BaseBubbleInfo* waiting = Bubble("p7", "m1", 1);
  module_.AddBubble(waiting);
  module_.NotifyBubbles("p7", {waiting});
  BaseBubbleInfo* replacement = Bubble("p7", "m1", 2);
  module_.AddBubble(replacement);
  module_.SetSessionListRequested();
  module_.NotifyBubbles("p7", {replacement});
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0], BubbleList{replacement});
}

TEST_F(MessageModulerTest, AReceivedMessageCreatesItsSessionOnlyAfterTheFirstLoad) {
  nim::IMMessage message;
  message.talk_id = "p8";
  message.from_nick = "Li";
  module_.OnReceiveMessage("p8", message);
  EXPECT_TRUE(activated_.empty());
  module_.SetSessionListRequested();
  module_.OnReceiveMessage("p8", message);
  EXPECT_EQ(activated_, std::vector<std::string>{"p8"});
  EXPECT_EQ(module_.GetSessionInfo("p8").GetSessionId(), "p8");
}

// A session on a page not shown yet that gets a message comes to the list with what
// the service listed for it, its unread messages among them, not as a blank one.
TEST_F(MessageModulerTest, AMessageForASessionOfALaterPageKeepsItsListedCounts) {
  module_.SetSessionListRequested();
  nim::SessionDataList list;
  for (int i = 0; i < 25; ++i) {
    list.sessions.push_back(Entry("s" + std::to_string(100 + i), 1000 + i, 1));
  }
  module_.OnQueryChatList(25, list);
  nim::IMMessage message;
  message.talk_id = "s100";
  message.time = 5000;
  module_.OnReceiveMessage("s100", message);
  module_.UpdateUnreadCount("s100", 1);
  ASSERT_EQ(updated_.size(), 1u);
  EXPECT_EQ(updated_[0].GetSessionId(), "s100");
  EXPECT_EQ(updated_[0].unread_count, 1);
  EXPECT_EQ(updated_[0].GetLastMessageSummary(), u"hi s100");
  EXPECT_EQ(session_unread_.back(), (std::pair<std::string, int>{"s100", 2}));
  EXPECT_EQ(module_.GetSessionInfo("s100").unread_count, 2);
  EXPECT_EQ(activated_, std::vector<std::string>{"s100"});

  // One the service never listed is a blank record, as before.
  message.talk_id = "p9";
  module_.OnReceiveMessage("p9", message);
  EXPECT_EQ(updated_.back().GetSessionId(), "p9");
  EXPECT_EQ(updated_.back().unread_count, 0);
}

}  // namespace
