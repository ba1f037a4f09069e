/*
 * Tests the operations that go to the hub as a request and come back as its answer, with the test
 * playing the hub. The usual path is Operate, TakeSent for the request, AnswerWith under the same
 * seq, then WaitFor on the callback. Around it the tests cover time-outs on a clock they move
 * themselves, and the state the SDK keeps in process: pinned sessions, known teams, and the mute
 * and black lists. Some operations are answered from that state alone, and there the tests check
 * that no frame was sent.
 */
#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/nim_test_driver.h"

namespace {

class HubRequestTest : public NimSdkTest {
protected:
  // Answers the request the SDK sent with the given fields.
  void AnswerWith(const Json::Value& request, const std::string& type, Json::Value fields) {
    // The fields are a copy, so adding the seq does not change the caller's value.
    fields["seq"] = request["seq"];
    Deliver(Frame(type, fields));
  }
};

TEST_F(HubRequestTest, OperationsReachTheHubAsTheirRequestAndAnswerWithItsFields) {
  LogIn();
  struct Case {
    void (*operation)(const char*, const char*, nim_json_cb, const void*);
    const char* params;
    const char* request;
    // This type need not resemble the request's: reset_unread and delete_session are both answered
    // by session_changed. The seq makes the match.
    const char* answer_type;
    const char* answer;
    // What the registration hears when the SDK adds to the answer.
    const char* heard = nullptr;
  };
  // Failing codes such as 404, 804 and 403 are mixed in on purpose: the callback gets the code and
  // the whole answer either way. Only the first case is heard differently, as its session gains a
  // top of false. The delete case has an empty session, and nothing is added to it.
  const Case cases[] = {
      {nim_session_set_unread_count_zero_async, R"({"to_type": 0, "id": "s_li"})", "reset_unread",
       "session_changed",
       R"({"code": 200, "command": "reset_unread", "session": {"id": "s_li", "type": 0},
           "total_unread": 0})",
       R"({"code": 200, "command": "reset_unread", "session": {"id": "s_li", "type": 0, "top": false},
           "total_unread": 0})"},
      {nim_session_delete_recent_session_async, R"({"to_type": 0, "id": "s_li"})", "delete_session",
       "session_changed",
       R"({"code": 404, "command": "delete", "session": {}, "total_unread": 0})"},
      {nim_team_query_team_members_async, R"({"tid": "team_1"})", "query_team_members",
       "team_members", R"({"code": 804, "tid": "team_1", "count": 0, "members": []})"},
      {nim_rts_control, R"({"session_id": "0011223344556677", "info": "mute"})", "rts_control",
       "rts_control_result", R"({"code": 403, "session_id": "0011223344556677", "info": "mute"})"},
      {nim_team_invite_async, R"({"tid": "team_1", "accids": ["s_he"]})", "team_invite",
       "team_invite_result", R"({"code": 802, "tid": "team_1", "accids": []})"},
      {nim_team_update_team_info_async, R"({"tid": "team_1", "info": {"name": "B"}})",
       "team_update", "team_update_result", R"({"code": 200, "tid": "team_1"})"},
      {nim_team_mute_async, R"({"tid": "team_1", "mute": true})", "team_mute", "team_mute_result",
       R"({"code": 200, "tid": "team_1", "mute": true})"},
      {nim_sysmsg_send_custom_notification,
       R"({"sysmsg": {"to_account": "s_li", "msg_type": 100, "client_msg_id": "n-1",
           "attach": "{}"}})",
       "send_sysmsg", "send_sysmsg_ack",
       R"({"code": 200, "talk_id": "s_li", "client_msg_id": "n-1", "msg_id_server": 7})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    Operate(c.operation, Parse(c.params), "answer");
    Json::Value request = TakeSent(c.request);
    // The request must be the program's parameters plus v, type and seq, and nothing else, since
    // whole objects are compared. The seq is copied from the request, so its value is left open.
    Json::Value expected = Parse(c.params);
    expected["v"] = 1;
    expected["type"] = c.request;
    expected["seq"] = request["seq"];
    EXPECT_EQ(request, expected);
    AnswerWith(request, c.answer_type, Parse(c.answer));
    SdkRecorder::Record record = WaitFor("answer");
    EXPECT_EQ(record.code, Parse(c.answer)["code"].asInt());
    EXPECT_EQ(record.json, Parse(c.heard != nullptr ? c.heard : c.answer));
  }
  // The notification's answer is heard twice: by the operation's own callback in the loop, and by
  // the registration for acknowledgements here.
  EXPECT_EQ(WaitFor("sysmsg_ack").json["client_msg_id"].asString(), "n-1");
}

TEST_F(HubRequestTest, UnansweredRequestsFailWith408AfterTheirTimeOut) {
  LogIn();
  Operate(nim_team_query_all_my_teams_info_async, Json::Value(), "teams");
  ASSERT_FALSE(TakeSent("query_my_teams").isNull());
  // The clock is the test's, so the ten seconds pass without real waiting.
  NimTestDriver::AdvanceClock(10000);
  EXPECT_EQ(WaitFor("teams").code, 408);
}

// Requests sent at different times, one answered between: each unanswered one fails
// at its own deadline, and only then.
TEST_F(HubRequestTest, EachUnansweredRequestFailsAtItsOwnDeadline) {
  LogIn();
  Operate(nim_team_query_all_my_teams_info_async, Json::Value(), "first");
  ASSERT_FALSE(TakeSent("query_my_teams").isNull());
  // Puts 4000 ms between the sends, so the first request is due at 10000 and the second at 14000.
  NimTestDriver::AdvanceClock(4000);
  Operate(nim_team_query_team_info_online_async, Parse(R"({"tid": "t1"})"), "second");
  ASSERT_FALSE(TakeSent("query_team_info").isNull());
  Operate(nim_team_query_team_members_async, Parse(R"({"tid": "t1"})"), "answered");
  // This request went out at the same moment as the second one. Its answer must cancel its
  // deadline, or it would show up in the steps below at 14000.
  AnswerWith(TakeSent("query_team_members"), "team_members",
             Parse(R"({"code": 200, "tid": "t1", "count": 0, "members": []})"));
  EXPECT_EQ(WaitFor("answered").code, 200);
  // Counting from the first send, the steps end at 9999, 10000, 13999, 14000 and 34000 ms. The
  // first request fails exactly at 10000 and the second exactly at 14000, each one millisecond
  // after a step in which nothing may fail. The long last step shows that no request fails a
  // second time.
  const struct {
    int64_t advance_ms;
    std::vector<std::string> failed;
  } steps[] = {{5999, {}}, {1, {"first"}}, {3999, {}}, {1, {"second"}}, {20000, {}}};
  for (const auto& step : steps) {
    NimTestDriver::AdvanceClock(step.advance_ms);
    // Failures must have reached the recorder before it is emptied, or one could be counted in the
    // wrong step.
    Fence();
    std::vector<std::string> failed;
    for (const char* name : {"first", "second", "answered"}) {
      for (const SdkRecorder::Record& record : recorder_.Take(name)) {
        EXPECT_EQ(record.code, 408);
        failed.push_back(name);
      }
    }
    EXPECT_EQ(failed, step.failed) << "after " << step.advance_ms << " ms more";
  }
}

TEST_F(HubRequestTest, PinnedSessionsAreMarkedInTheRecentSessionList) {
  LogIn();
  // The session is pinned before any list was fetched, and the test delivers no answer for it: the
  // pin is kept on this side.
  Operate(nim_session_set_top, Parse(R"({"to_type": 0, "id": "s_li", "top": true})"), "top");
  SdkRecorder::Record top = WaitFor("top");
  EXPECT_EQ(top.code, 200);
  EXPECT_TRUE(top.json["session"]["top"].asBool());
  Operate(nim_session_query_all_recent_session_async, Json::Value(), "sessions");
  AnswerWith(TakeSent("query_sessions"), "sessions",
             Parse(R"({"code": 200, "count": 2, "total_unread": 3, "sessions": [
                 {"id": "s_zhao", "type": 0, "unread_count": 3},
                 {"id": "s_li", "type": 0, "unread_count": 0}]})"));
  SdkRecorder::Record sessions = WaitFor("sessions");
  EXPECT_EQ(sessions.json["total_unread"].asInt(), 3);
  EXPECT_FALSE(sessions.json["sessions"][0]["top"].asBool());
  EXPECT_TRUE(sessions.json["sessions"][1]["top"].asBool());
  // Pinning answers with the whole session, so its unread count stays, and a
  // later change the hub pushes keeps the pin.
  Operate(nim_session_set_top, Parse(R"({"to_type": 0, "id": "s_zhao", "top": true})"), "top");
  top = WaitFor("top");
  // The total of 3 is remembered from the list, as no hub answer was delivered for this pin.
  EXPECT_EQ(top.json["total_unread"].asInt(), 3);
  EXPECT_EQ(top.json["session"]["unread_count"].asInt(), 3);
  EXPECT_TRUE(top.json["session"]["top"].asBool());
  Deliver(Frame("session_changed", Parse(R"({"code": 200, "command": "message",
      "session": {"id": "s_zhao", "type": 0, "unread_count": 4}, "total_unread": 4})")));
  EXPECT_TRUE(WaitFor("session_change").json["session"]["top"].asBool());
}

TEST_F(HubRequestTest, ARequestAfterCleanUpFailsAtOnceInsteadOfNeverAnswering) {
  // Nobody is logged in and nothing can be answered any more. The second request is a local query,
  // which otherwise answers 803 for an unknown team; after the clean-up it fails with 408 like the
  // rest.
  nim_client_cleanup("");
  Operate(nim_session_set_unread_count_zero_async, Parse(R"({"to_type": 0, "id": "s_li"})"),
          "reset");
  Operate(nim_team_query_team_info_async, Parse(R"({"tid": "t1"})"), "team");
  EXPECT_EQ(WaitFor("reset").code, 408);
  EXPECT_EQ(WaitFor("team").code, 408);
}

TEST_F(HubRequestTest, PinningAfterTheProgramsOwnResetOrDeleteAnswersTheRecordAsItIsNow) {
  LogIn();
  Operate(nim_session_query_all_recent_session_async, Json::Value(), "sessions");
  AnswerWith(TakeSent("query_sessions"), "sessions",
             Parse(R"({"code": 200, "count": 1, "total_unread": 3, "sessions": [
                 {"id": "s_li", "type": 0, "unread_count": 3, "msg_body": "hi"}]})"));
  // Waiting here makes sure the list is taken in before the reset; what the later pins answer is
  // built on this record.
  WaitFor("sessions");
  Operate(nim_session_set_unread_count_zero_async, Parse(R"({"to_type": 0, "id": "s_li"})"),
          "reset");
  AnswerWith(TakeSent("reset_unread"), "session_changed",
             Parse(R"({"code": 200, "command": "reset_unread", "total_unread": 0,
                 "session": {"id": "s_li", "type": 0, "unread_count": 0, "msg_body": "hi"}})"));
  const Json::Value reset = WaitFor("reset").json;
  // Asked separately because a missing member also reads as false, which would let the next check
  // pass.
  ASSERT_TRUE(reset["session"].isMember("top"));
  EXPECT_FALSE(reset["session"]["top"].asBool());
  Operate(nim_session_set_top, Parse(R"({"to_type": 0, "id": "s_li", "top": true})"), "top");
  Json::Value pinned = WaitFor("top").json;
  // The pin answers with the counts of the reset, 0 and 0, and not with the 3 from the list, while
  // the msg_body is still there.
  EXPECT_EQ(pinned["total_unread"].asInt(), 0);
  EXPECT_EQ(pinned["session"]["unread_count"].asInt(), 0);
  EXPECT_EQ(pinned["session"]["msg_body"].asString(), "hi");
  EXPECT_TRUE(pinned["session"]["top"].asBool());
  // A deleted session is forgotten, though its answer carries its record.
  Operate(nim_session_delete_recent_session_async, Parse(R"({"to_type": 0, "id": "s_li"})"),
          "delete");
  AnswerWith(TakeSent("delete_session"), "session_changed",
             Parse(R"({"code": 200, "command": "delete", "total_unread": 0,
                 "session": {"id": "s_li", "type": 0, "unread_count": 0, "msg_body": "hi"}})"));
  WaitFor("delete");
  Operate(nim_session_set_top, Parse(R"({"to_type": 0, "id": "s_li", "top": true})"), "top");
  pinned = WaitFor("top").json;
  // A record kept by mistake would show its msg_body here. The session pinned now starts afresh,
  // with no more than the pin needs.
  EXPECT_FALSE(pinned["session"].isMember("msg_body"));
  EXPECT_TRUE(pinned["session"]["top"].asBool());
}

TEST_F(HubRequestTest, SessionChangesPushedByTheHubReachTheirRegistration) {
  LogIn();
  Json::Value change = Parse(R"({"code": 200, "command": "message",
      "session": {"id": "s_li", "type": 0, "unread_count": 1}, "total_unread": 1})");
  Deliver(Frame("session_changed", change));
  // Set only after the frame was delivered: the hub did not send top, and the SDK adds it as false
  // for a session that is not pinned.
  change["session"]["top"] = false;
  EXPECT_EQ(WaitFor("session_change").json, change);
}

TEST_F(HubRequestTest, TeamsQueriedOnlineAreKeptForTheLocalQuery) {
  LogIn();
  Operate(nim_team_query_team_info_async, Parse(R"({"tid": "team_1"})"), "local");
  // Nothing is known yet, so the local query answers 803 by itself, without a request the test
  // would have to answer.
  EXPECT_EQ(WaitFor("local").code, 803);
  Operate(nim_team_query_all_my_teams_info_async, Json::Value(), "teams");
  AnswerWith(
      TakeSent("query_my_teams"), "my_teams",
      Parse(R"({"code": 200, "count": 1, "teams": [{"tid": "team_1", "name": "Grade 3"}]})"));
  EXPECT_EQ(WaitFor("teams").json["count"].asInt(), 1);
  Operate(nim_team_query_team_info_online_async, Parse(R"({"tid": "team_2"})"), "online");
  AnswerWith(TakeSent("query_team_info"), "team_info",
             Parse(R"({"code": 200, "tid": "team_2", "info": {"tid": "team_2", "name": "B"}})"));
  EXPECT_EQ(WaitFor("online").json["info"]["name"].asString(), "B");
  // The two teams came by different ways, one in the list of the user's teams and one from a
  // single online query. Both must now be found locally with code 200.
  for (const char* tid : {"team_1", "team_2"}) {
    SCOPED_TRACE(tid);
    Json::Value params;
    params["tid"] = tid;
    Operate(nim_team_query_team_info_async, params, "local");
    SdkRecorder::Record local = WaitFor("local");
    EXPECT_EQ(local.code, 200);
    EXPECT_EQ(local.json["info"]["tid"].asString(), tid);
  }
}

TEST_F(HubRequestTest, TeamEventsReachTheirRegistrationAndKeepTheLocalQueryCurrent) {
  LogIn();
  nim_team_reg_team_event_cb("", &SdkRecorder::Callback, recorder_.Slot("team_event"));
  struct Case {
    const char* event;
    int local_code;
    const char* name;
  };
  // The cases run in order against one kept team. The first makes it known, the second changes its
  // name from A to B, and the third removes it. The last two events differ only in notify_id, and
  // the third still carries full info, so the id alone decides that the team is forgotten. Its
  // empty name is what a missing member reads as.
  const Case cases[] = {
      {R"({"notify_id": 2000, "tid": "team_1", "operator": "t_boss", "accids": ["t_wang"],
           "info": {"tid": "team_1", "name": "A", "member_valid": 1}})",
       200, "A"},
      {R"({"notify_id": 2003, "tid": "team_1", "operator": "t_boss", "accids": [],
           "info": {"tid": "team_1", "name": "B", "member_valid": 1}})",
       200, "B"},
      {R"({"notify_id": 2004, "tid": "team_1", "operator": "t_boss", "accids": [],
           "info": {"tid": "team_1", "name": "B", "member_valid": 1}})",
       803, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    Deliver(Frame("team_event", Parse(c.event)));
    EXPECT_EQ(WaitFor("team_event").json, Parse(c.event));
    Operate(nim_team_query_team_info_async, Parse(R"({"tid": "team_1"})"), "local");
    SdkRecorder::Record local = WaitFor("local");
    EXPECT_EQ(local.code, c.local_code);
    EXPECT_EQ(local.json["info"]["name"].asString(), c.name);
  }
}

TEST_F(HubRequestTest, RecallTheHubDoesNotServeIsRefusedWith414) {
  LogIn();
  Operate(nim_talk_recall_msg, Parse(R"({"client_msg_id": "c-1"})"), "refused");
  EXPECT_EQ(WaitFor("refused").code, 414);
  // The 414 is given on this side; the hub is never asked.
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
}

// There is no login here: the lists work without a connection, and the last check confirms that
// nothing was sent.
TEST_F(HubRequestTest, MuteAndBlackListsLiveInProcessAndReportEachChange) {
  struct Case {
    void (*operation)(const char*, const char*, nim_json_cb, const void*);
    const char* params;
    int type;
    const char* flag;
    const char* accid;
  };
  // The first account is given as S_Li and reported as s_li, so ids are lowered before they are
  // kept. Setting s_wu and then clearing it must remove the entry: the lists at the end do not
  // hold it with a false flag.
  const Case cases[] = {
      {nim_user_set_mute, R"({"accid": "S_Li", "set": true})", 2, "mute", "s_li"},
      {nim_user_set_black, R"({"accid": "s_zhao", "set": true})", 1, "black", "s_zhao"},
      {nim_user_set_black, R"({"accid": "s_wu", "set": true})", 1, "black", "s_wu"},
      {nim_user_set_black, R"({"accid": "s_wu", "set": false})", 1, "black", "s_wu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Operate(c.operation, Parse(c.params), "set");
    EXPECT_EQ(WaitFor("set").code, 200);
    // Every change is heard twice, once as the operation's result and once through the
    // registration for relationship changes, which carries the new flag, false included.
    SdkRecorder::Record change = WaitFor("relationship");
    EXPECT_EQ(change.json["type"].asInt(), c.type);
    EXPECT_EQ(change.json["content"]["accid"].asString(), c.accid);
    EXPECT_EQ(change.json["content"][c.flag].asBool(), Parse(c.params)["set"].asBool());
  }
  Operate(nim_user_get_mute_blacklist, Json::Value(), "lists");
  EXPECT_EQ(WaitFor("lists").json, Parse(R"({"mute": [{"accid": "s_li", "mute": true}],
                      "black": [{"accid": "s_zhao", "black": true}]})"));
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
}

}  // namespace
