/*
 * Brings up the services a group-class window needs, opens the window on them and takes both down
 * again. SetUp works from the demo session and lesson core through IM, the vendor accounts and the
 * hub to signalling, and creates the window last. EnterRoom and EnterWithStudents then carry a
 * test to a joined room, with 0 for failure. TearDown clears the hub's rooms and the window before
 * the logins they rest on.
 */
#include "classroom_road_fixture.h"

#include <QCoreApplication>

#include "classroom/api/classroom_api.h"
#include "classroom/classroom_member_manager.h"
#include "classroom/classroom_start_up.h"
#include "demo_teacher_uploads.h"
#include "e2e_environment.h"
#include "foundation/app_config.h"
#include "lesson/core/lesson_core_start_up.h"
#include "login/login_account_info.h"
#include "platform/agora_rtc/i_rtc_engine.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "service/api_result.h"
#include "signalling_teacher.h"

void ClassroomRoadFixture::SetUp() {
  // A failed assertion returns from SetUp at once, so the window pointer can still be null when
  // TearDown runs.
  ASSERT_TRUE(UseDemoTeacherWithCloudStore());
  StartLessonCore();
  AppConfig::SetHost("API_WEB_SOCKET", "wss://localhost:" + std::to_string(Service().port()));
  ImHubLoginTest::SetUp();
  StartImControllersAsTeacher();
  LoginAccountInfo::VendorAccounts accounts;
  accounts.accid = kTeacher;
  accounts.agora_user = kTeacher;
  // The accounts are in place before the signalling sign-in and the window, which act for the same
  // teacher.
  GetLoginAccountInfo().SetVendorAccounts(accounts);
  const std::string hub = "wss://localhost:" + std::to_string(Service().port()) + "/hub";
  agoraRtcSetHub(hub.c_str(), Service().caFile().c_str(), kTeacher,
                 Control().HubToken(kTeacher).c_str());
  AGVchatManager::GetInstance().SetAppId("sig-app");
  remove_login_ = SignInTeacherOnSignalling(kTeacher);
  // The lambda calls the virtual Panels when the window asks for them, so a derived fixture can
  // supply its own.
  window_ = new MainClassroomFormEx(MakeClassroomWindowPorts(),
                                    [this](MainClassroomFormEx*) { return &Panels(); });
  window_->Create();
}

void ClassroomRoadFixture::TearDown() {
  // The hub's class students outlive a reset: they leave the room again.
  for (const Json::Value& student : ClassStudents()) {
    // The rooms are read from the hub's state, so a student is taken out of whatever rooms a test
    // left them in.
    for (const Json::Value& room : student["rooms"]) {
      Act(student["accid"].asString(), room.asInt64(), "leave");
    }
  }
  if (window_) {
    window_->CloseOnAppExit();
  }
  delete window_.data();
  // Events posted while the window closed are handled now, while the signalling login is still
  // there.
  QCoreApplication::processEvents();
  remove_login_();
  agoraRtcSetHub("", "", "", "");
  AGLoginManager::GetInstance().Logout();
  // Logout doesn't finish at once, so the base fixture is taken down after this wait.
  WaitUntil([] { return !AGLoginManager::GetInstance().IsOnline(); });
  ImHubLoginTest::TearDown();
}

int64_t ClassroomRoadFixture::EnterRoom() {
  Awaited<ClassroomInfo> entered;
  ClassroomApi::EnterRoom(
      kRoadRoom, kRoadCourse,
      [entered](int, const std::u16string&, const ClassroomInfo& info) { entered.Set(info); });
  const auto info = entered.Wait();
  EXPECT_TRUE(info.has_value());
  // The expectation above doesn't stop the function, so the empty answer must be caught before it
  // is dereferenced.
  if (!info) {
    return 0;
  }
  window_->RequestEnter(kRoadRoom, *info);
  const int64_t room_id = static_cast<int64_t>(info->neteaseRoomId);
  // The room id reaching the panels shows that the window took up the entry; the channels are
  // waited for separately.
  EXPECT_TRUE(WaitUntil([&] {
    return !Panels().Calls("room id " + std::to_string(room_id)).empty();
  })) << ::testing::PrintToString(Panels().calls);
  // The channels join, or a failure's message shows.
  EXPECT_TRUE(WaitUntil(
      [this] { return window_->ChannelsJoined() || !Panels().Calls("message").empty(); }));
  EXPECT_TRUE(window_->ChannelsJoined()) << ::testing::PrintToString(Panels().calls);
  return window_->ChannelsJoined() ? room_id : 0;
}

Json::Value ClassroomRoadFixture::EnterStudents(int64_t room_id, int count) {
  Json::Value enter;
  enter["room_id"] = Json::Int64(room_id);
  enter["count"] = count;
  // The channel name is built from the room, here class_31001.
  enter["channel"] = std::string("class_") + kRoadRoom;
  return Control().PostJson("/_control/hub/classroom/enter", ToCompactJson(enter));
}

Json::Value ClassroomRoadFixture::Act(const std::string& student, int64_t room_id,
                                      const char* action) {
  // Sends the action to the hub, which plays the student; the reply is handed back so that a test
  // can check it.
  Json::Value act;
  act["room_id"] = Json::Int64(room_id);
  act["action"] = action;
  return Control().PostJson("/_control/hub/classroom/students/" + student + "/act",
                            ToCompactJson(act));
}

int64_t ClassroomRoadFixture::EnterWithStudents(int count) {
  const int64_t room_id = EnterRoom();
  // The failure has been reported by EnterRoom, and no student should be sent to a room with id 0.
  if (room_id <= 0) {
    return 0;
  }
  EnterStudents(room_id, count);
  ClassroomMemberManager* members = ClassroomMemberManager::GetInstance();
  const size_t expected = static_cast<size_t>(count);
  // The member count must match exactly: a member left from elsewhere fails the wait just as a
  // missing student does.
  EXPECT_TRUE(WaitUntil([members, expected] { return members->GetMembers().size() == expected; }));
  return members->GetMembers().size() == expected ? room_id : 0;
}

Json::Value ClassroomRoadFixture::ClassStudents() {
  return Control().GetJson("/_control/hub/classroom/state")["students"];
}
