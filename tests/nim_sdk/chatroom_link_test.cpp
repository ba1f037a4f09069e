#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/nim_sdk_chatroom_api.h"
#include "platform/nim/sdk/nim_test_driver.h"

namespace {

constexpr int64_t kRoomId = 7031001;

class ChatroomLinkTest : public NimSdkTest {
protected:
  void SetUp() override {
    NimSdkTest::SetUp();
    nim_chatroom_reg_enter_cb("", &SdkRecorder::Callback, recorder_.Slot("room_enter"));
    nim_chatroom_reg_link_condition_cb("", &SdkRecorder::Callback, recorder_.Slot("room_link"));
  }

  // Answers the request of that type that the SDK sent, with those fields.
  Json::Value AnswerSent(const std::string& type, Json::Value answer) {
    Json::Value sent = TakeSent(type);
    answer["seq"] = sent["seq"];
    if (type == "chatroom_enter") {
      answer["info"] = Json::Value(Json::objectValue);
      answer["member"] = Json::Value(Json::objectValue);
    }
    answer["room_id"] = static_cast<Json::Int64>(kRoomId);
    Deliver(Frame(type + "_result", answer));
    return sent;
  }

  // Logs in, enters the room and loses the link with the hub.
  void EnterAndLoseTheLink() {
    LogIn();
    Json::Value enter;
    enter["room_id"] = static_cast<Json::Int64>(kRoomId);
    enter["enter_data"] = "ticket-1";
    enter["enter_info"]["nick"] = "王老师";
    enter["enter_info"]["ext"] = R"({"isTeacher":true})";
    Operate(nim_chatroom_enter, enter, "enter_call");
    Json::Value entered;
    entered["code"] = 200;
    AnswerSent("chatroom_enter", entered);
    for (int step : {1, 3, 5}) {
      ASSERT_EQ(WaitFor("room_enter").json["step"].asInt(), step);
    }
    NimTestDriver::DropConnection();
    WaitFor("disconnect");
    SdkRecorder::Record lost = WaitFor("room_link");
    EXPECT_EQ(lost.json["room_id"].asInt64(), kRoomId);
    EXPECT_EQ(lost.json["condition"].asInt(), 1);
    NimTestDriver::AdvanceClock(1000);
    ASSERT_EQ(WaitFor("relogin").code, 200);
  }
};

// The room's link came back as the IM link did: the SDK asked for a new ticket and
// entered with it under the same name, and says so without a second enter event.
TEST_F(ChatroomLinkTest, RoomLostWithTheLinkIsEnteredAgainAfterTheRelogin) {
  EnterAndLoseTheLink();
  Json::Value ticket;
  ticket["code"] = 200;
  ticket["enter_data"] = "ticket-2";
  Json::Value asked = AnswerSent("chatroom_request_enter", ticket);
  EXPECT_EQ(asked["room_id"].asInt64(), kRoomId);
  Json::Value entered;
  entered["code"] = 200;
  Json::Value again = AnswerSent("chatroom_enter", entered);
  EXPECT_EQ(again["enter_data"].asString(), "ticket-2");
  EXPECT_EQ(again["nick"].asString(), "王老师");
  EXPECT_EQ(again["ext"].asString(), R"({"isTeacher":true})");
  SdkRecorder::Record back = WaitFor("room_link");
  EXPECT_EQ(back.json["room_id"].asInt64(), kRoomId);
  EXPECT_EQ(back.json["condition"].asInt(), 0);
  Fence();
  EXPECT_TRUE(recorder_.Take("room_enter").empty());
}

// A room that cannot be entered again is given up, so that its user can say so.
TEST_F(ChatroomLinkTest, RoomThatRefusesTheReturnIsGivenUp) {
  const struct {
    const char* refused;
    int ticket_code;
    int enter_code;
  } cases[] = {{"ticket", 404, 0}, {"entry", 200, 403}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.refused);
    EnterAndLoseTheLink();
    Json::Value ticket;
    ticket["code"] = entry.ticket_code;
    ticket["enter_data"] = "ticket-2";
    AnswerSent("chatroom_request_enter", ticket);
    if (entry.enter_code != 0) {
      Json::Value entered;
      entered["code"] = entry.enter_code;
      AnswerSent("chatroom_enter", entered);
    }
    SdkRecorder::Record given_up = WaitFor("room_link");
    EXPECT_EQ(given_up.json["room_id"].asInt64(), kRoomId);
    EXPECT_EQ(given_up.json["condition"].asInt(), 2);
    Operate(nim_client_logout, Json::Value(), "logout");
    WaitFor("logout");
    NimTestDriver::TakeSentFrames();
  }
}

}  // namespace
