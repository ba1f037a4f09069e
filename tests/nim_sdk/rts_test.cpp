#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/nim_test_driver.h"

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
    answer["seq"] = request["seq"];
    answer["code"] = 200;
    answer["name"] = params["name"];
    answer["session_id"] = session_id;
    answer["custom_info"] = "";
    Deliver(Frame("rts_join_conf_result", answer));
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

TEST_F(RtsTest, DataNeverCrossesIntoASessionThisClientIsNotIn) {
  LogIn();
  JoinConference("00000000000000aa");
  Deliver(DataNotify("00000000000000bb", "other session"));
  Deliver(DataNotify("00000000000000aa", "mine"));
  EXPECT_EQ(WaitFor("rts_data").json["data"].asString(), "mine");
  Fence();
  EXPECT_TRUE(recorder_.Take("rts_data").empty());

  Json::Value params;
  params["session_id"] = "00000000000000bb";
  params["data"] = "x";
  Operate(nim_rts_send_data, params, "send");
  EXPECT_EQ(WaitFor("send").code, 414);
  Fence();
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
}

TEST_F(RtsTest, AHungUpOrLostSessionTakesNoMoreData) {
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
      NimTestDriver::SetAutoAnswerLogin(200);
      NimTestDriver::DropConnection();
      WaitFor("disconnect");
      NimTestDriver::AdvanceClock(1000);
      WaitFor("relogin");
    }
    Deliver(DataNotify("00000000000000aa", "late"));
    Fence();
    EXPECT_TRUE(recorder_.Take("rts_data").empty());
    Operate(nim_client_logout, Json::Value(), "logout");
    WaitFor("logout");
  }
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
