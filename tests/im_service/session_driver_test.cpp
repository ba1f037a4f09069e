/*
 * Drives the session manager, and the SDK below it, from both ends. A test calls the manager,
 * takes the outgoing frame with WaitSent and replies with Answer, or pushes a frame of its own
 * with Deliver; what the observers hear is collected in Heard lists. Replies arrive later, so an
 * expected event is awaited with WaitUntil, and Fence comes before a check that something did not
 * happen. The manager and the filter list are singletons that outlive a test, which is why SetUp
 * drains and clears what an earlier test left behind.
 */
#include "im/service/callback/session_callback.h"
#include "im/service/manager/msg_filter_manager.h"
#include "im/service/manager/session_manager.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_talk.h"
#include "im_driver_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::SessionManager;

// Builds one incoming message to teacher01. The id and time follow from server_id, so 501 gives
// client id "m501" and time 1521079200501, which lets a test compute what it expects. A message
// with an attachment gets type 100, one without gets type 0.
Json::Value MessageFrame(const std::string& from, const std::string& body,
                         const std::string& attach, int64_t server_id) {
  Json::Value frame;
  frame["type"] = "msg";
  frame["feature"] = 0;
  // This is a reference into the frame, so the fields below land in the frame itself; with a copy
  // the frame would go out with an empty msg.
  Json::Value& msg = frame["msg"];
  msg["from_id"] = from;
  msg["from_client_type"] = 1;
  msg["from_nick"] = "Li";
  msg["to_accid"] = "teacher01";
  msg["to_type"] = 0;
  msg["talk_id"] = from;
  msg["client_msg_id"] = "m" + std::to_string(server_id);
  msg["msg_type"] = attach.empty() ? 0 : 100;
  msg["msg_body"] = body;
  msg["msg_attach"] = attach;
  // The time needs 64 bits, hence the explicit Json::Int64.
  msg["time"] = Json::Int64(1521079200000 + server_id);
  msg["msg_id_server"] = Json::Int64(server_id);
  return frame;
}

// The hub's answer to query_sessions: P2P sessions with their unread counts.
Json::Value SessionsAnswer(const std::vector<std::pair<std::string, int>>& unread) {
  Json::Value answer;
  answer["code"] = 200;
  answer["count"] = static_cast<int>(unread.size());
  int total = 0;
  for (const auto& [id, count] : unread) {
    Json::Value session;
    session["id"] = id;
    session["type"] = 0;
    session["unread_count"] = count;
    answer["sessions"].append(session);
    total += count;
  }
  // The total counts filtered accounts too, as the sum of the list. With 2 unread for the filtered
  // account and 3 for stu01 it is 5, so a test can see the manager take the 2 off again.
  answer["total_unread"] = total;
  return answer;
}

class SessionDriverTest : public ImDriverTest {
protected:
  static void SetUpTestSuite() {
    // GoogleTest calls only this function, which hides the base one of the same name, so the base
    // set-up has to be called from here.
    ImDriverTest::SetUpTestSuite();
    // The account stays in the singleton's list after this call, so adding it once serves the
    // whole suite.
    MsgFilterManager::GetInstance()->AddFilterAccount(kAdminImAccount);
  }
  // A list with a filtered account's unread count marks every filtered account
  // read, those other tests added too, after the test's last wait: the first
  // fence runs the callbacks queued before it, the second follows the read marks
  // they handed the SDK, so that none is sent during the next test.
  void SetUp() override {
    ImDriverTest::SetUp();
    Fence();
    Fence();
    // Must follow the fences: the read marks they flush out would otherwise be taken for frames of
    // the coming test, and checks that no reset_unread was sent would fail.
    ClearSent();
  }

  SessionManager* sessions_ = SessionManager::GetInstance();
};

// Follows one text through a full round trip: the frame must repeat the keys of the built message,
// and the fields of the hub's answer must come back unchanged to the acknowledgement observer.
TEST_F(SessionDriverTest, ATextGoesOutWithItsKeysAndItsAcknowledgementComesBack) {
  Heard<nim::SendMessageArc> acks;
  removers_ += sessions_->RegSendMsgAckCb([&](const nim::SendMessageArc& arc) { acks.Add(arc); });
  const std::string json =
      SessionManager::CreateTextMessage("stu01", 0, "c-100", "你好", nim::MessageSetting());
  SessionManager::SendMsg(json, "", nullptr);
  const Json::Value sent = WaitSent("send_msg");
  const Json::Value built = nim::ReadJsonObject(json);
  for (const char* key : {"to_accid", "to_type", "client_msg_id", "msg_type", "msg_body"}) {
    EXPECT_EQ(sent["msg"][key], built[key]) << key;
  }
  // The outgoing message does not name its sender.
  EXPECT_FALSE(sent["msg"].isMember("from_id"));

  Json::Value ack;
  ack["code"] = 200;
  ack["talk_id"] = "stu01";
  ack["client_msg_id"] = "c-100";
  ack["msg_id_server"] = 77;
  ack["msg_timetag"] = Json::Int64(1521079200999);
  // The reply is tied to the captured request, so the SDK can match it to the send.
  Answer(sent, "send_msg_ack", ack);
  ASSERT_TRUE(WaitUntil([&] { return acks.Size() == 1; }));
  const nim::SendMessageArc arc = acks.Values()[0];
  EXPECT_EQ(arc.rescode, 200);
  EXPECT_EQ(arc.talk_id, "stu01");
  EXPECT_EQ(arc.msg_id, "c-100");
  EXPECT_EQ(arc.msg_id_server, 77);
  EXPECT_EQ(arc.msg_timetag, 1521079200999);
}

// Four messages go in; three reach the receive observers and one the filter handler. The filter
// looks at more than the sender, since the filtered account has one message withheld and one let
// through.
TEST_F(SessionDriverTest, ReceivedMessagesReachTheObserversOnceAndSystemAccountsAreFiltered) {
  Heard<nim::IMMessage> received;
  Heard<nim::IMMessage> filtered;
  removers_ += sessions_->RegReceiveMsgCb([&](const nim::IMMessage& m) {
    // Messages from fence_account are left out, so that fencing cannot change the count checked
    // below.
    if (m.from_id != "fence_account") {
      received.Add(m);
    }
  });
  removers_ += MsgFilterManager::GetInstance()->RegFilterMsgHandler(
      [&](nim::IMMessage m) { filtered.Add(m); });

  Deliver(MessageFrame("stu01", "老师好", "", 501));
  // These two share a sender and differ in the attachment: the one with id 3 goes to the filter
  // handler, the one with id 2 is delivered like an ordinary message.
  Deliver(MessageFrame(kAdminImAccount, "", "{\"id\":3}", 502));
  Deliver(MessageFrame(kAdminImAccount, "", "{\"id\":2,\"data\":{}}", 503));
  // The sender is the transport's, whatever the attachment claims.
  Deliver(MessageFrame("stu02", "", "{\"from_id\":\"vexa@vexa_admin\",\"id\":9}", 504));
  Fence();

  const std::vector<nim::IMMessage> messages = received.Values();
  // Arrival order is kept with the withheld 502 missing: 501, 503, 504.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].from_id, "stu01");
  EXPECT_EQ(messages[0].msg_body, "老师好");
  EXPECT_EQ(messages[0].msg_id_server, 501);
  EXPECT_EQ(messages[0].time, 1521079200501);
  EXPECT_EQ(messages[0].talk_id, "stu01");
  EXPECT_EQ(messages[1].msg_id_server, 503);
  EXPECT_EQ(messages[2].from_id, "stu02");
  ASSERT_EQ(filtered.Size(), 1u);
  EXPECT_EQ(filtered.Values()[0].msg_id_server, 502);

  // Withholding a message also marks its session read, because nobody will open it to do so.
  // Exactly one such request is expected: WaitSent takes the first, and after the fence none may
  // be left.
  const Json::Value reset = WaitSent("reset_unread");
  EXPECT_EQ(reset["id"].asString(), kAdminImAccount);
  EXPECT_EQ(reset["to_type"].asInt(), 0);
  Fence();
  EXPECT_TRUE(SentOfType("reset_unread").empty());
}

// The filtered account disappears from the list and its unread count from the total, and the hub
// is told that its session is read.
TEST_F(SessionDriverTest, RecentSessionsArriveWithoutFilteredAccountsWhoseSessionsAreMarkedRead) {
  Heard<std::pair<int, nim::SessionDataList>> lists;
  removers_ +=
      sessions_->RegQueryRecentSessionsCb([&](int total, const nim::SessionDataList& list) {
        lists.Add({total, list});
      });
  sessions_->QueryAllRecentSessions();
  const Json::Value query = WaitSent("query_sessions");
  Json::Value answer = SessionsAnswer({{kAdminImAccount, 2}, {"stu01", 3}});
  // Index 1 is stu01, as the answer keeps the order of the given list; the text shows that a
  // session's other fields survive the filtering.
  answer["sessions"][1]["msg_body"] = "hi";
  Answer(query, "sessions", answer);
  ASSERT_TRUE(WaitUntil([&] { return lists.Size() == 1; }));
  const auto [total, list] = lists.Values()[0];
  // The hub reported 2 + 3 = 5; without the filtered account's 2 the observers get 3.
  EXPECT_EQ(total, 3);
  ASSERT_EQ(list.sessions.size(), 1u);
  EXPECT_EQ(list.sessions[0].id, "stu01");
  EXPECT_EQ(list.sessions[0].msg_body, "hi");
  EXPECT_EQ(WaitSent("reset_unread")["id"].asString(), kAdminImAccount);
}

TEST_F(SessionDriverTest, SessionChangesOfFilteredAccountsReachNoObserver) {
  Heard<std::pair<std::string, int>> changed;
  removers_ += sessions_->RegSessionChangedCb([&](int code, const nim::SessionData& session, int) {
    changed.Add({session.id, code});
  });
  for (const char* id : {kAdminImAccount, "stu01"}) {
    // True only means that the request was accepted. The change itself is announced when the hub's
    // answer arrives.
    ASSERT_TRUE(sessions_->DeleteRecentSession(0, id, ""));
    const Json::Value request = WaitSent("delete_session");
    EXPECT_EQ(request["id"].asString(), id);
    Json::Value answer;
    answer["code"] = 200;
    answer["command"] = "delete";
    answer["session"]["id"] = id;
    answer["session"]["type"] = 0;
    answer["total_unread"] = 4;
    Answer(request, "session_changed", answer);
  }
  // The filtered account's change is answered first, so if it got through it would stand ahead of
  // stu01 in the list; the fence leaves time for a late one.
  ASSERT_TRUE(WaitUntil([&] { return changed.Size() == 1; }));
  Fence();
  EXPECT_EQ(changed.Values(), (std::vector<std::pair<std::string, int>>{{"stu01", 200}}));
}

// With nothing unread there is nothing to mark read, so the filtered session is removed silently:
// 0 + 1 gives a total of 1, and no reset_unread may follow.
TEST_F(SessionDriverTest, FilteredSessionsWithoutUnreadMessagesAreDroppedWithoutAReset) {
  Heard<int> totals;
  removers_ += sessions_->RegQueryRecentSessionsCb(
      [&](int total, const nim::SessionDataList&) { totals.Add(total); });
  sessions_->QueryAllRecentSessions();
  const Json::Value query = WaitSent("query_sessions");
  Answer(query, "sessions", SessionsAnswer({{kAdminImAccount, 0}, {"stu03", 1}}));
  ASSERT_TRUE(WaitUntil([&] { return totals.Size() == 1; }));
  EXPECT_EQ(totals.Values(), std::vector<int>{1});
  Fence();
  EXPECT_TRUE(SentOfType("reset_unread").empty());
}

// The test never answers a hub query here; the page is built from the two messages delivered
// beforehand.
TEST_F(SessionDriverTest, HistoryComesFromTheMessagesTheSdkKept) {
  Heard<std::string> pages;
  removers_ += sessions_->RegQueryMsgLogCb(
      [&](int code, const std::string& id, int type, const nim::QueryMsglogResult& result) {
        // One line per reply, as code, session id, session type and then the message texts in
        // result order.
        std::string page = std::to_string(code) + " " + id + " " + std::to_string(type);
        for (const nim::IMMessage& message : result.msglogs) {
          page += " " + message.msg_body;
        }
        pages.Add(page);
      });
  Deliver(MessageFrame("stu04", "一", "", 601));
  Deliver(MessageFrame("stu04", "二", "", 602));
  // Both messages have to be taken in before the history is asked for, or the page could miss one.
  Fence();
  sessions_->QueryMsgLog("stu04", 0, 10, 0);
  // Refused without a reply: no session, no room for a message, an id for no folder.
  sessions_->QueryMsgLog("", 0, 10, 0);
  sessions_->QueryMsgLog("stu04", 0, 0, 0);
  sessions_->QueryMsgLog("../stu04", 0, 10, 0);
  ASSERT_TRUE(WaitUntil([&] { return pages.Size() == 1; }));
  // A wrong reply to one of the refused queries could come after the good one, so the count is
  // checked again behind a fence.
  Fence();
  // The later message comes first: 602 before 601.
  EXPECT_EQ(pages.Values(), std::vector<std::string>{"200 stu04 0 二 一"});
}

// Registers directly with nim::Talk, below the manager. That layer keeps a single receive
// callback, unlike the manager, whose observers are added and removed one by one.
TEST_F(SessionDriverTest, RegisteringAgainLeavesOnlyTheLaterCallback) {
  Heard<std::string> first;
  Heard<std::string> second;
  nim::Talk::RegReceiveCb([&](const nim::IMMessage& m) { first.Add(m.msg_body); });
  nim::Talk::RegReceiveCb([&](const nim::IMMessage& m) { second.Add(m.msg_body); });
  Deliver(MessageFrame("stu05", "once", "", 701));
  ASSERT_TRUE(WaitUntil([&] { return second.Size() == 1; }));
  // The slot outlives the test, so the callback of the layer above is put back; the lambda in it
  // refers to a local list that is about to go away.
  nim::Talk::RegReceiveCb(&nim_comp::OnReceiveMsgCallback);
  Fence();
  EXPECT_TRUE(first.Values().empty());
  EXPECT_EQ(second.Values(), std::vector<std::string>{"once"});
}

// The id is given as "Stu01" and comes back as "stu01", both in the notification and in the mute
// list, so ids are compared in lower case.
TEST_F(SessionDriverTest, MutingAUserReachesTheMuteObserverOnly) {
  Heard<std::string> muted;
  Heard<std::string> blacked;
  sessions_->RegSpecialRelationshipChangedCb(
      [&](const nim::MuteListInfo& info) { muted.Add(info.accid + (info.set_mute ? "+" : "-")); },
      [&](const nim::BlackListInfo& info) { blacked.Add(info.accid); });
  Heard<int> results;
  ASSERT_TRUE(SessionManager::SetUserMute(
      "Stu01", true, [&](int code, const std::string&, bool) { results.Add(code); }));
  // The result and the notification are separate callbacks, and the test waits for both without
  // assuming which comes first.
  ASSERT_TRUE(WaitUntil([&] { return results.Size() == 1 && muted.Size() == 1; }));
  EXPECT_EQ(results.Values(), std::vector<int>{200});
  EXPECT_EQ(muted.Values(), std::vector<std::string>{"stu01+"});
  Heard<std::vector<nim::MuteListInfo>> lists;
  SessionManager::QueryMuteList(
      [&](int, const std::vector<nim::MuteListInfo>& list) { lists.Add(list); });
  ASSERT_TRUE(WaitUntil([&] { return lists.Size() == 1; }));
  ASSERT_EQ(lists.Values()[0].size(), 1u);
  EXPECT_EQ(lists.Values()[0][0].accid, "stu01");
  EXPECT_TRUE(blacked.Values().empty());
  // These observers are not in removers_ and refer to local lists, so they are cleared by hand
  // before the lists are destroyed.
  sessions_->RegSpecialRelationshipChangedCb(nullptr, nullptr);
}

}  // namespace
