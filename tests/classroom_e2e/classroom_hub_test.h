#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <string>

#include "classroom/api/classroom_api.h"
#include "classroom/classroom_member_manager.h"
#include "classroom/classroom_start_up.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "demo_teacher_uploads.h"
#include "e2e_environment.h"
#include "fake_classroom.h"
#include "foundation/app_config.h"
#include "im_hub_login.h"
#include "lesson/core/lesson_core_start_up.h"
#include "login/login_account_info.h"
#include "platform/agora_rtc/i_rtc_engine.h"
#include "platform/nim/nim_http.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "service/api_result.h"
#include "service/websocket/web_socket_client.h"
#include "signalling_teacher.h"
#include "tests/support/demo_data.h"
#include "tests/support/test_delay_timer.h"

// The group-class window over the program's services, with panels that note
// what it shows, for the demo teacher at the service's hub as a group class
// needs her: IM with the program's controllers, Agora media and signalling, the
// data channel's host. The room is the demo course's class room. The link
// countdown runs on a test clock.
class ClassroomHubTest : public ImHubLoginTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseDemoTeacherWithCloudStore());
    StartLessonCore();
    AppConfig::SetHost("API_WEB_SOCKET", "wss://localhost:" + std::to_string(Service().port()));
    // The class's WebSocket lesson channel trusts the service as the program does.
    easywsclient::WebSocketsOptions socket_options;
    socket_options.caFile = Service().caFile();
    WebSocketClient::GetInstance()->SetOptions(socket_options);
    ImHubLoginTest::SetUp();
    StartImControllersAsTeacher();
    LoginAccountInfo::VendorAccounts accounts;
    accounts.accid = kTeacher;
    accounts.agora_user = kTeacher;
    GetLoginAccountInfo().SetVendorAccounts(accounts);
    const std::string hub = "wss://localhost:" + std::to_string(Service().port()) + "/hub";
    agoraRtcSetHub(hub.c_str(), Service().caFile().c_str(), kTeacher,
                   Control().HubToken(kTeacher).c_str());
    AGVchatManager::GetInstance().SetAppId("sig-app");
    remove_login_ = SignInTeacherOnSignalling(kTeacher);
    auto link_clock = std::make_unique<TestDelayTimer>();
    link_clock_ = link_clock.get();
    window_ = new MainClassroomFormEx(
        MakeClassroomWindowPorts(), [this](MainClassroomFormEx*) { return &Panels(); },
        std::move(link_clock));
    window_->Create();
  }

  void TearDown() override {
    // The hub's class students outlive a reset: they leave their rooms again.
    for (const Json::Value& student : ClassStudents()) {
      for (const Json::Value& room : student["rooms"]) {
        Act(student["accid"].asString(), room.asInt64(), "leave");
      }
    }
    if (window_) {
      window_->CloseOnAppExit();
    }
    delete window_.data();
    QCoreApplication::processEvents();
    remove_login_();
    agoraRtcSetHub("", "", "", "");
    AGLoginManager::GetInstance().Logout();
    WaitUntil([] { return !AGLoginManager::GetInstance().IsOnline(); });
    ImHubLoginTest::TearDown();
    // The IM start began the HTTP tools; a request still running at process exit
    // would use freed TLS state.
    nim_http_uninit();
  }

  // The panels the window is given; a test may give panels of its own.
  virtual FakeClassroomPanels& Panels() { return panels_; }

  static Json::Value ClassStudents() {
    return Control().GetJson("/_control/hub/classroom/state")["students"];
  }

  // The hub's state of one class student; null when the hub has none.
  static Json::Value ClassStudent(const std::string& student) {
    for (const Json::Value& state : ClassStudents()) {
      if (state["accid"].asString() == student) {
        return state;
      }
    }
    return Json::Value();
  }

  // A class student acts in the room.
  static Json::Value Act(const std::string& student, int64_t room_id, const char* action) {
    Json::Value act;
    act["room_id"] = Json::Int64(room_id);
    act["action"] = action;
    return Control().PostJson("/_control/hub/classroom/students/" + student + "/act",
                              ToCompactJson(act));
  }

  // Enters the room through the service and the chat room; the chat room's id.
  int64_t EnterRoom() {
    Awaited<ClassroomInfo> entered;
    ClassroomApi::EnterRoom(
        kDemoRoom, kDemoCourse,
        [entered](int, const std::u16string&, const ClassroomInfo& info) { entered.Set(info); });
    const auto info = entered.Wait();
    EXPECT_TRUE(info.has_value());
    if (!info) {
      return 0;
    }
    window_->RequestEnter(kDemoRoom, *info);
    const int64_t room_id = static_cast<int64_t>(info->neteaseRoomId);
    EXPECT_TRUE(WaitUntil([&] {
      return !Panels().Calls("room id " + std::to_string(room_id)).empty();
    })) << ::testing::PrintToString(Panels().calls);
    // The channels join, or a failure's message shows.
    EXPECT_TRUE(WaitUntil(
        [this] { return window_->ChannelsJoined() || !Panels().Calls("message").empty(); }));
    EXPECT_TRUE(window_->ChannelsJoined()) << ::testing::PrintToString(Panels().calls);
    return window_->ChannelsJoined() ? room_id : 0;
  }

  // The first count class students enter the chat room; what the hub answered.
  static Json::Value EnterStudents(int64_t room_id, int count) {
    Json::Value enter;
    enter["room_id"] = Json::Int64(room_id);
    enter["count"] = count;
    enter["channel"] = std::string("class_") + kDemoRoom;
    return Control().PostJson("/_control/hub/classroom/enter", ToCompactJson(enter));
  }

  // Enters the room and has count class students join it; the chat room's id.
  int64_t EnterWithStudents(int count) {
    const int64_t room_id = EnterRoom();
    if (room_id <= 0) {
      return 0;
    }
    EnterStudents(room_id, count);
    ClassroomMemberManager* members = ClassroomMemberManager::GetInstance();
    const size_t wanted = static_cast<size_t>(count);
    EXPECT_TRUE(WaitUntil([members, wanted] { return members->GetMembers().size() == wanted; }));
    return members->GetMembers().size() == wanted ? room_id : 0;
  }

  FakeClassroomPanels panels_;
  QPointer<MainClassroomFormEx> window_;
  // The window's link countdown; it lives as long as the window.
  TestDelayTimer* link_clock_ = nullptr;
  ObserverRemover remove_login_;
};
