/*
 * Tests real-time session data against a hub the test plays itself: it takes the frames the SDK
 * sends, delivers answers and notices, and waits for the callbacks. Data may pass only while this
 * client is in the session, so the tests open a session by joining or by invitation, close it in
 * several ways, and look at what still gets through. Since a dropped frame leaves no trace, those
 * tests fence before they check that nothing was recorded.
 */
#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/nim_test_driver.h"

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

class RtsTest : public NimSdkTest {
protected:
  // Creates and joins a conference; the hub gives it session_id.
  void JoinConference(const std::string& session_id) {
    Json::Value params;
    params["name"] = "lesson-" + session_id;
    params["data_record"] = 1;
    Operate(nim_rts_join_conf, params, "join");
    Json::Value request = TakeSent("rts_join_conf");
    Json::Value answer;
    // The answer carries the request's own seq, which ties it to the join waiting for it.
    answer["seq"] = request["seq"];
    answer["code"] = 200;
    answer["name"] = params["name"];
    answer["session_id"] = session_id;
    answer["custom_info"] = "";
    Deliver(Frame("rts_join_conf_result", answer));
    // A failure here returns from this helper only; the calling test goes on without a joined
    // session.
    ASSERT_EQ(WaitFor("join").code, 200);
  }

  static Json::Value DataNotify(const std::string& session_id, const std::string& data) {
    Json::Value fields;
    fields["session_id"] = session_id;
    fields["channel_type"] = 1;
    fields["from_id"] = "s_li";
    fields["data"] = data;
    return Frame("rts_data_notify", fields);
  }
};

// The length counts both NULs: 3 + 1 + 4 + 1 + 3 = 12. Without it the string would end after
// "cmd".
const std::string kBinary("cmd\0with\0nul", 12);

TEST_F(RtsTest, DataWithNulBytesTravelsBothWaysWhole) {
  LogIn();
  JoinConference("00000000000000aa");
  Json::Value params;
  params["session_id"] = "00000000000000aa";
  params["channel_type"] = 1;
  params["data"] = kBinary;
  params["to"] = "s_li";
  Operate(nim_rts_send_data, params, "send");
  // No answer was delivered for this send, so the 200 does not come from the hub. That agrees with
  // the frame, which has no seq to answer to.
  EXPECT_EQ(WaitFor("send").code, 200);
  Json::Value sent = TakeSent("rts_data");
  EXPECT_EQ(sent["data"].asString(), kBinary);
  EXPECT_EQ(sent["to"].asString(), "s_li");
  EXPECT_FALSE(sent.isMember("seq"));

  Deliver(DataNotify("00000000000000aa", kBinary));
  SdkRecorder::Record received = WaitFor("rts_data");
  EXPECT_EQ(received.json["data"].asString(), kBinary);
  EXPECT_EQ(received.json["from_id"].asString(), "s_li");
}

// Data is written before the call returns, even while the SDK's thread is busy;
// the result still comes from that thread.
TEST_F(RtsTest, DataLeavesFromTheCallersThread) {
  LogIn();
  JoinConference("00000000000000aa");
  SdkThreadGate gate;
  // Replaces the recorder's data callback with one that holds the thread it is called on, so the
  // next data frame blocks the SDK's thread.
  nim_rts_set_rec_data_cb_func("", &SdkThreadGate::Hold, &gate);
  Deliver(DataNotify("00000000000000aa", "held"));
  // The send must not start before the callback has been entered, or the thread might still be
  // free and the test would prove nothing.
  ASSERT_EQ(gate.entered.get_future().wait_for(std::chrono::seconds(15)),
            std::future_status::ready);
  Json::Value params;
  params["session_id"] = "00000000000000aa";
  params["data"] = "draw";
  Operate(nim_rts_send_data, params, "send");
  // Taken while the gate is still shut, so a frame found here cannot have waited for the held
  // thread.
  const std::vector<std::string> sent = NimTestDriver::TakeSentFrames();
  // The gate opens before anything is asserted. An ASSERT that failed earlier would return with
  // the SDK's thread still held.
  gate.open.set_value();
  // Puts the recorder back, so the SDK no longer has the address of a gate that ends with this
  // test.
  nim_rts_set_rec_data_cb_func("", &SdkRecorder::Callback, recorder_.Slot("rts_data"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Parse(sent[0])["data"].asString(), "draw");
  EXPECT_EQ(WaitFor("send").code, 200);
}

TEST_F(RtsTest, DataNeverCrossesIntoASessionThisClientIsNotIn) {
  LogIn();
  JoinConference("00000000000000aa");
  // The foreign frame goes first. If it were let through, it would be the oldest record, and the
  // wait below would get it instead of "mine".
  Deliver(DataNotify("00000000000000bb", "other session"));
  Deliver(DataNotify("00000000000000aa", "mine"));
  EXPECT_EQ(WaitFor("rts_data").json["data"].asString(), "mine");
  Fence();
  EXPECT_TRUE(recorder_.Take("rts_data").empty());

  Json::Value params;
  params["session_id"] = "00000000000000bb";
  params["data"] = "x";
  Operate(nim_rts_send_data, params, "send");
  // The refusal is made on this side: no frame leaves for a session that was not joined.
  EXPECT_EQ(WaitFor("send").code, 414);
  Fence();
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
}

TEST_F(RtsTest, AHungUpOrLostSessionTakesNoMoreData) {
  // Each round logs in, joins the same session and logs out at the end, so no round depends on how
  // the one before it closed the session.
  for (const char* how : {"hangup_notify", "hangup", "lost"}) {
    SCOPED_TRACE(how);
    LogIn();
    JoinConference("00000000000000aa");
    if (std::string(how) == "hangup_notify") {
      Json::Value fields;
      fields["session_id"] = "00000000000000aa";
      fields["from_id"] = "s_li";
      Deliver(Frame("rts_hangup_notify", fields));
      WaitFor("rts_hangup");
    } else if (std::string(how) == "hangup") {
      Operate(nim_rts_hangup, Parse(R"({"session_id": "00000000000000aa"})"), "hangup");
      Json::Value request = TakeSent("rts_hangup");
      Json::Value answer;
      answer["seq"] = request["seq"];
      answer["code"] = 200;
      answer["session_id"] = "00000000000000aa";
      Deliver(Frame("rts_hangup_result", answer));
      WaitFor("hangup");
    } else {
      // The login answer is arranged before the connection drops, so that the new login can
      // succeed without the test delivering one.
      NimTestDriver::SetAutoAnswerLogin(200);
      NimTestDriver::DropConnection();
      WaitFor("disconnect");
      NimTestDriver::AdvanceClock(1000);
      // By now the client is logged in again, so the late frame arrives on a working connection.
      // It must be dropped because the session did not survive the loss, not because the client is
      // offline.
      WaitFor("relogin");
    }
    Deliver(DataNotify("00000000000000aa", "late"));
    Fence();
    EXPECT_TRUE(recorder_.Take("rts_data").empty());
    Operate(nim_client_logout, Json::Value(), "logout");
    WaitFor("logout");
  }
}

TEST_F(RtsTest, AnInvitationThePeerRefusesTakesNoData) {
  LogIn();
  Operate(nim_rts_start, Parse(R"({"to": "s_li", "channel_type": 5, "custom_info": ""})"), "start");
  Json::Value request = TakeSent("rts_start");
  Json::Value answer;
  answer["seq"] = request["seq"];
  answer["code"] = 200;
  answer["session_id"] = "00000000000000dd";
  answer["channel_type"] = 5;
  Deliver(Frame("rts_start_result", answer));
  EXPECT_EQ(WaitFor("start").json["session_id"].asString(), "00000000000000dd");
  // The start itself succeeded and gave the session its id; only the peer's accept of false closes
  // it again.
  Json::Value refused;
  refused["session_id"] = "00000000000000dd";
  refused["channel_type"] = 5;
  refused["accept"] = false;
  refused["from_id"] = "s_li";
  Deliver(Frame("rts_ack_notify", refused));
  Deliver(DataNotify("00000000000000dd", "late"));
  Fence();
  EXPECT_TRUE(recorder_.Take("rts_data").empty());
}

TEST_F(RtsTest, AnInvitationAndItsConnectionOpenTheSessionForData) {
  LogIn();
  Json::Value start;
  start["session_id"] = "00000000000000cc";
  start["channel_type"] = 5;
  start["from_id"] = "s_li";
  start["custom_info"] = "{\"lesson\": 1}";
  start["channel_id"] = "";
  Deliver(Frame("rts_start_notify", start));
  // The callback hears exactly the fields the notice was made from, with nothing of the frame
  // around them.
  EXPECT_EQ(WaitFor("rts_start").json, start);
  Json::Value connect;
  connect["session_id"] = "00000000000000cc";
  connect["channel_type"] = 5;
  connect["code"] = 200;
  connect["info"] = "{}";
  Deliver(Frame("rts_connect_notify", connect));
  EXPECT_EQ(WaitFor("rts_connect").json, connect);
  Deliver(DataNotify("00000000000000cc", "board"));
  EXPECT_EQ(WaitFor("rts_data").json["data"].asString(), "board");
}

}  // namespace
