#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <json/value.h>

#include <string>

#include "classroom/classroom_start_up.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "demo_teacher_uploads.h"
#include "e2e_environment.h"
#include "foundation/app_config.h"
#include "im_hub_login.h"
#include "lesson/core/lesson_core_start_up.h"
#include "login/login_account_info.h"
#include "platform/agora_rtc/i_rtc_engine.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "service/api_result.h"
#include "signalling_teacher.h"

// The demo teacher signed in on IM, signalling and the hub's media, with a
// group-class window over the program's services; the hub's class students
// leave every room again when the test ends.
class ClassroomHubTest : public ImHubLoginTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseDemoTeacherWithCloudStore());
    StartLessonCore();
    const std::string service = "wss://localhost:" + std::to_string(Service().port());
    AppConfig::SetHost("API_WEB_SOCKET", service);
    ImHubLoginTest::SetUp();
    StartImControllersAsTeacher();
    LoginAccountInfo::VendorAccounts accounts;
    accounts.accid = kTeacher;
    accounts.agora_user = kTeacher;
    GetLoginAccountInfo().SetVendorAccounts(accounts);
    const std::string hub = service + "/hub";
    agoraRtcSetHub(hub.c_str(), Service().caFile().c_str(), kTeacher,
                   Control().HubToken(kTeacher).c_str());
    AGVchatManager::GetInstance().SetAppId("sig-app");
    remove_login_ = SignInTeacherOnSignalling(kTeacher);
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
    if (remove_login_) {
      remove_login_();
    }
    agoraRtcSetHub("", "", "", "");
    AGLoginManager::GetInstance().Logout();
    WaitUntil([] { return !AGLoginManager::GetInstance().IsOnline(); });
    ImHubLoginTest::TearDown();
  }

  void OpenWindow(MainClassroomFormEx::PanelsFactory panels) {
    window_ = new MainClassroomFormEx(MakeClassroomWindowPorts(), std::move(panels));
    window_->Create();
  }

  // The first count class students enter the chat room; what the hub answered.
  static Json::Value EnterStudents(int64_t room_id, int count, const std::string& room_number) {
    Json::Value enter;
    enter["room_id"] = Json::Int64(room_id);
    enter["count"] = count;
    enter["channel"] = "class_" + room_number;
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

  static Json::Value ClassStudents() {
    return Control().GetJson("/_control/hub/classroom/state")["students"];
  }

  QPointer<MainClassroomFormEx> window_;
  ObserverRemover remove_login_;
};
