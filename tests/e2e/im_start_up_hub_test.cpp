#include <gtest/gtest.h>

#include <set>
#include <string>

#include "call/call_start_up.h"
#include "e2e_environment.h"
#include "im/model/message_view_controller.h"
#include "im/model/session_controller.h"
#include "im_hub_login.h"
#include "tests/support/demo_data.h"

namespace {

// The IM side as the main window starts it after sign-in, over the hub.
class ImStartUpHubTest : public ImHubLoginTest {
protected:
  void SetUp() override {
    ImHubLoginTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartImControllersAsTeacher());
  }
};

TEST_F(ImStartUpHubTest, TheSessionControllerLoadsTheRecentSessionsOfTheSignedInTeacher) {
  // No other test talks with this student, so only this message makes the session.
  const std::string student = "s_zhao_ming";
  ASSERT_NE(Control().Post("/_control/hub/students/" + student + "/send",
                           R"({"to": ")" + std::string(kTeacher) + R"(", "kind": "custom"})"),
            "");
  std::set<std::string> listed;
  int answers = 0;
  SessionObserver observer;
  observer.OnSessionList = [&](std::set<BaseSessionInfo> sessions, int) {
    ++answers;
    for (const BaseSessionInfo& session : sessions) {
      listed.insert(session.GetSessionId());
    }
  };
  ObserverRemover remove = MessageViewController::GetInstance()->RegisterSessionObserver(observer);
  // The hub may keep the message only after it acknowledged the student, so the
  // list is asked for again after each answer without it.
  int asked = 0;
  EXPECT_TRUE(WaitUntil([&] {
    if (listed.count(student) != 0) {
      return true;
    }
    if (answers == asked) {
      ++asked;
      SessionController::GetInstance()->QueryAllRecentSessions();
    }
    return false;
  }));
  remove();
}

TEST_F(ImStartUpHubTest, ACallRecordSentThroughTheCallHookReachesTheStudent) {
  const std::string attachment =
      "{\n   \"data\" : {\n      \"flag\" : 5,\n      \"timespan\" : "
      "1765700000\n   },\n   \"type\" : 4\n}\n";
  GetCallHooks().sendCallRecord(kDemoStudent, attachment, "online course end");
  EXPECT_TRUE(WaitUntil([&] {
    for (const Json::Value& frame : HubReceivedBy(kDemoStudent)) {
      const Json::Value& msg = frame["msg"];
      if (msg["msg_attach"].asString() == attachment) {
        return msg["msg_type"].asInt() == 100 &&
               msg["msg_body"].asString() == "online course end" &&
               msg["from_id"].asString() == kTeacher;
      }
    }
    return false;
  }));
}

}  // namespace
