#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <json/value.h>

#include <chrono>
#include <string>

#include "classroom/api/classroom_api.h"
#include "classroom/classroom_member_manager.h"
#include "classroom/classroom_start_up.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "e2e_environment.h"
#include "fake_classroom.h"
#include "demo_teacher_uploads.h"
#include "foundation/app_config.h"
#include "im_hub_login.h"
#include "lesson/core/lesson_core_start_up.h"
#include "login/login_account_info.h"
#include "platform/agora_rtc/i_rtc_engine.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "service/api_result.h"
#include "signalling_teacher.h"

// The group-class window over the program's services in the demo course's class
// room on the hub; the end-to-end tests of the window and its panels share it.
inline constexpr char kRoadCourse[] = "9001";
inline constexpr char kRoadRoom[] = "31001";

// The window has panels that note what it shows.
class ClassroomRoadE2eTest : public ImHubLoginTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseDemoTeacherWithCloudStore());
    StartLessonCore();
    AppConfig::SetHost("API_WEB_SOCKET", "wss://localhost:" + std::to_string(Service().port()));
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
    window_ = new MainClassroomFormEx(MakeClassroomWindowPorts(),
                                      [this](MainClassroomFormEx*) { return &panels_; });
    window_->Create();
  }

  void TearDown() override {
    // The hub's class students outlive a reset: they leave the room again.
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
  }

  // Enters the room through the service and the chat room; the chat room's id.
  int64_t EnterRoom() {
    Awaited<ClassroomInfo> entered;
    ClassroomApi::EnterRoom(
        kRoadRoom, kRoadCourse,
        [entered](int, const std::u16string&, const ClassroomInfo& info) { entered.Set(info); });
    const auto info = entered.Wait();
    EXPECT_TRUE(info.has_value());
    if (!info) {
      return 0;
    }
    window_->RequestEnter(kRoadRoom, *info);
    const int64_t room_id = static_cast<int64_t>(info->neteaseRoomId);
    EXPECT_TRUE(WaitUntil([&] {
      return !panels_.Calls("room id " + std::to_string(room_id)).empty();
    })) << ::testing::PrintToString(panels_.calls);
    // The channels join, or a failure's message shows.
    EXPECT_TRUE(WaitUntil(
        [this] { return window_->ChannelsJoined() || !panels_.Calls("message").empty(); }));
    EXPECT_TRUE(window_->ChannelsJoined()) << ::testing::PrintToString(panels_.calls);
    return window_->ChannelsJoined() ? room_id : 0;
  }

  // The first count class students enter the chat room; what the hub answered.
  static Json::Value EnterStudents(int64_t room_id, int count) {
    Json::Value enter;
    enter["room_id"] = Json::Int64(room_id);
    enter["count"] = count;
    enter["channel"] = std::string("class_") + kRoadRoom;
    return Control().PostJson("/_control/hub/classroom/enter", ToCompactJson(enter));
  }

  // A class student acts in the room.
  static Json::Value Act(const std::string& student, int64_t room_id, const char* action) {
    Json::Value act;
    act["room_id"] = Json::Int64(room_id);
    act["action"] = action;
    return Control().PostJson("/_control/hub/classroom/students/" + student + "/act",
                              ToCompactJson(act));
  }

  // Enters the room and has three class students join it; the chat room's id.
  int64_t EnterWithThreeStudents() {
    const int64_t room_id = EnterRoom();
    if (room_id <= 0) {
      return 0;
    }
    EnterStudents(room_id, 3);
    ClassroomMemberManager* members = ClassroomMemberManager::GetInstance();
    EXPECT_TRUE(WaitUntil([members] { return members->GetMembers().size() == 3; }));
    return members->GetMembers().size() == 3 ? room_id : 0;
  }

  static Json::Value ClassStudents() {
    return Control().GetJson("/_control/hub/classroom/state")["students"];
  }

  FakeClassroomPanels panels_;
  QPointer<MainClassroomFormEx> window_;
  ObserverRemover remove_login_;
};
