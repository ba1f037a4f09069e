#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
    chat.OnNewBubbles = [this](BubbleList list) {
      delivered_.push_back(list);
      // What a view copies: the records are the module's to free afterwards.
      std::vector<std::pair<std::string, std::string>> keys;
      for (const BaseBubbleInfo* bubble : list) {
        keys.push_back({bubble->GetSessionId(), bubble->GetMessageId()});
      }
      delivered_keys_.push_back(keys);
    };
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
  std::vector<std::vector<std::pair<std::string, std::string>>> delivered_keys_;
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

// A chat that dropped its older messages reads them again: its anchor moves up.
TEST_F(MessageModulerTest, ARestartedHistoryStartsAtItsAnchorAndOlderPagesGoOnBelowIt) {
  module_.OnSessionChange(Entry("p3", 500, 0), 0);
  module_.RestartHistory("p3", 9001);
  EXPECT_EQ(module_.GetOldestTime("p3"), 9001);
  module_.OnSessionChange(Entry("p3", 9500, 0), 0);
  EXPECT_EQ(module_.GetOldestTime("p3"), 9001);
  module_.OnSessionChange(Entry("p3", 8000, 0), 0);
  EXPECT_EQ(module_.GetOldestTime("p3"), 8000);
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

namespace {

// Records of one session, times one millisecond apart from first_time on.
std::vector<BaseBubbleInfo*> Flood(MessageModuler& module, const std::string& session_id, int count,
                                   int64_t first_time) {
  std::vector<BaseBubbleInfo*> records;
  for (int i = 0; i < count; ++i) {
    BaseBubbleInfo* record =
        Bubble(session_id, session_id + "-" + std::to_string(i), first_time + i);
    module.AddBubble(record);
    module.NotifyBubbles(session_id, {record});
    records.push_back(record);
  }
  return records;
}

std::vector<std::string> Ids(const std::vector<std::pair<std::string, std::string>>& keys,
                             const std::string& session_id) {
  std::vector<std::string> ids;
  for (const auto& [session, id] : keys) {
    if (session == session_id) {
      ids.push_back(id);
    }
  }
  return ids;
}

std::vector<std::string> ExpectedIds(const std::string& session_id, int first, int end) {
  std::vector<std::string> ids;
  for (int i = first; i < end; ++i) {
    ids.push_back(session_id + "-" + std::to_string(i));
  }
  return ids;
}

}  // namespace

// A session flooded before the message centre was ever opened keeps its newest page;
// the older messages are read again from the message log, starting right below it.
TEST_F(MessageModulerTest, AFloodBeforeTheFirstLoadKeepsOnlyTheNewestPageOfEachSession) {
  const int count = 10000;
  Flood(module_, "flood", count, 100000);
  Flood(module_, "quiet", 3, 500);
  EXPECT_TRUE(delivered_.empty());
  EXPECT_EQ(module_.FindBubble("flood-0", "flood"), nullptr);
  const int kept = static_cast<int>(MessageModuler::kHeldPageSize);
  EXPECT_NE(module_.FindBubble("flood-" + std::to_string(count - kept), "flood"), nullptr);
  // The anchor of the next history page passes every dropped message.
  EXPECT_EQ(module_.GetOldestTime("flood"), 100000 + count - kept);

  module_.SetSessionListRequested();
  module_.NotifyBubbles("", {});
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(Ids(delivered_keys_[0], "flood"), ExpectedIds("flood", count - kept, count));
  EXPECT_EQ(Ids(delivered_keys_[0], "quiet"), ExpectedIds("quiet", 0, 3));
  EXPECT_EQ(delivered_[0].size(), static_cast<size_t>(kept + 3));
}

// Receiving costs the same for the ten-thousandth message as for the first.
TEST_F(MessageModulerTest, HoldingAFloodCostsAboutTheSameForEachMessage) {
  const auto flood_ms = [this](int count) {
    QElapsedTimer timer;
    timer.start();
    Flood(module_, "timed", count, 1000000);
    return timer.elapsed();
  };
  const qint64 small = std::max<qint64>(flood_ms(5000), 1);
  const qint64 large = flood_ms(40000);
  // Eight times the messages; holding them all took about sixty times as long.
  EXPECT_LT(large, 20 * small) << large << " ms against " << small << " ms";
}

// A history page arrives after a page of held records: the held page is the newest,
// so it stays whole, and the history message waits in the log below it.
TEST_F(MessageModulerTest, ALateHistoryPageDoesNotPushOutTheNewestHeldRecords) {
  Flood(module_, "late", static_cast<int>(MessageModuler::kHeldPageSize), 5000);
  nim::QueryMsglogResult older;
  nim::IMMessage message;
  message.talk_id = "late";
  message.client_msg_id = "old";
  message.time = 10;
  older.msglogs.push_back(message);
  module_.OnChatHistory("late", 0, older);
  module_.SetSessionListRequested();
  module_.NotifyBubbles("", {});
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(Ids(delivered_keys_[0], "late"),
            ExpectedIds("late", 0, static_cast<int>(MessageModuler::kHeldPageSize)));
  EXPECT_EQ(module_.GetOldestTime("late"), 11);
}

// Once loaded, the centre gets each record at once while it is shown; hidden, it gets
// the newest page of a session when it shows again, and a chat that lost messages on
// the way starts again from that page, its older messages to be loaded as history.
TEST_F(MessageModulerTest, WhileTheCentreIsHiddenItsChatsGetTheNewestPageWhenItShows) {
  std::vector<std::string> cleared;
  std::vector<std::pair<std::string, HistoryLoadingStatus>> statuses;
  ChatObserver chat;
  chat.OnHistoryCleared = [&](std::string id) { cleared.push_back(id); };
  chat.OnHistoryLoadingStatus = [&](std::string id, HistoryLoadingStatus status) {
    statuses.push_back({id, status});
  };
  removers_ += MessageViewController::GetInstance()->RegisterChatObserver(chat);
  module_.SetSessionListRequested();
  Flood(module_, "busy", 2, 100);
  EXPECT_EQ(delivered_.size(), 2u);

  module_.SetMessageCentreShown(false);
  const int count = 25;
  Flood(module_, "busy", count, 1000);
  Flood(module_, "calm", 2, 900);
  EXPECT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(module_.GetOldestTime("busy"), 1000 + count - 20);

  module_.SetMessageCentreShown(true);
  EXPECT_EQ(cleared, std::vector<std::string>{"busy"});
  EXPECT_EQ(statuses,
            (std::vector<std::pair<std::string, HistoryLoadingStatus>>{{"busy", kHistoryLoaded}}));
  ASSERT_EQ(delivered_.size(), 3u);
  EXPECT_EQ(Ids(delivered_keys_[2], "busy"), ExpectedIds("busy", count - 20, count));
  EXPECT_EQ(Ids(delivered_keys_[2], "calm"), ExpectedIds("calm", 0, 2));

  // Shown, each record goes out at once again; nothing is held to start anew.
  Flood(module_, "busy", 1, 9000);
  EXPECT_EQ(delivered_.size(), 4u);
  module_.SetMessageCentreShown(true);
  EXPECT_EQ(delivered_.size(), 4u);
  EXPECT_EQ(cleared.size(), 1u);
}

// The badge of the messages button counts from sign-in on, whether or not the
// message centre was opened: a session the service had not listed counts too.
TEST_F(MessageModulerTest, AMessageBeforeTheFirstLoadCountsAsUnreadFromSignInOn) {
  module_.OnQueryChatList(0, {});
  totals_.clear();
  nim::IMMessage message;
  message.talk_id = "1001";
  message.to_type = 1;
  message.from_nick = "Wu";
  for (int i = 0; i < 3; ++i) {
    module_.OnReceiveMessage("1001", message);
    module_.UpdateUnreadCount("1001", 1);
  }
  EXPECT_EQ(totals_, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(session_unread_.back(), (std::pair<std::string, int>{"1001", 3}));
  EXPECT_TRUE(activated_.empty());
  EXPECT_TRUE(updated_.empty());

  // The first load lists it with what the service counted.
  module_.SetSessionListRequested();
  nim::SessionDataList listed;
  listed.sessions.push_back(Entry("1001", 5000, 3));
  listed.sessions.back().type = 1;
  module_.OnQueryChatList(3, listed);
  EXPECT_EQ(module_.GetSessionInfo("1001").unread_count, 3);
  EXPECT_EQ(totals_.back(), 3);
}

// The views copy what they are shown: the module frees a delivered record, except a
// send of this run, which waits for its result.
TEST_F(MessageModulerTest, DeliveredRecordsAreFreedButOwnSendsWaitForTheirResults) {
  module_.SetSessionListRequested();
  BaseBubbleInfo* received = Bubble("p10", "in", 1);
  received->SetLive(true);
  BaseBubbleInfo* sent = Bubble("p10", "out", 2);
  sent->SetLive(true);
  sent->SetDirection(kBubbleOwn);
  module_.AddBubble(received);
  module_.AddBubble(sent);
  module_.NotifyBubbles("p10", {received, sent});
  EXPECT_EQ(module_.FindBubble("in", "p10"), nullptr);
  ASSERT_EQ(module_.FindBubble("out", "p10"), sent);
  module_.OnSendMessageSuccess("out", "p10", 77);
  EXPECT_EQ(sent->GetMessageTime(), 77);
  EXPECT_EQ(sent->send_state, kBubbleSent);
}
