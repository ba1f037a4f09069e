/*
 * Plays a whole lesson from a ringing student to the summary, with the real call controller, call
 * window and lesson window. The suite points signalling at the local hub, the constructor fills
 * the program-wide call hooks, and SetUp starts the window services and logs the teacher in. The
 * test accepts the call, starts the course, lets the student end it and follows the closing
 * windows. Progress is polled with WaitUntil, on the windows themselves or on the course list of
 * the control service. TearDown removes whatever windows a failed step has left open.
 */
#include <gtest/gtest.h>
#include <json/value.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cstdlib>

#include "call/ui/call_window.h"
#include "call/call_start_up.h"
#include "call/vexa_invite_manager.h"
#include "e2e_environment.h"
#include "foundation/json_parse.h"
#include "lesson/board/ui/c_vedio_label.h"
#include "lesson/core/lesson_core_start_up.h"
#include "lesson/window/lesson_window_start_up.h"
#include "lesson/window/ui/after_class_box.h"
#include "lesson/window/ui/class_online_right_bar_form_ex.h"
#include "lesson/window/ui/class_online_summary_window.h"
#include "lesson/window/ui/class_online_vedio_form_ex.h"
#include "lesson/window/ui/class_online_window.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "login/login_account_info.h"
#include "platform/agora_rtc/i_rtc_engine.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/channel_factory.h"
#include "shell/startup/meta_type_list.h"
#include "ui_kit/window_registry.h"
#include "foundation/window_class_names.h"
#include "test_pattern_share.h"
#include "tests/support/demo_data.h"

namespace {

constexpr char kAppId[] = "sig-app";

// Built on each call from the port the service is using; signalling and media both connect to this
// address.
std::string HubUrl() { return "wss://localhost:" + std::to_string(Service().port()) + "/hub"; }

// The first student of the demo data: its media uid is its user id.
constexpr uint32_t kStudentUid = 2001;

// The label holds a null pixmap until a frame has been drawn on it, so this tells whether video
// has arrived.
bool Painted(const ClassOnlineVedioFormEx* form) {
  return !form->VideoLabel()->pixmap(Qt::ReturnByValue).isNull();
}

// The program's call controller over its vendors opens the real lesson window
// when the teacher accepts a simulated student's Agora call. The window reaches
// that controller too, so the test gives it its hooks rather than making another.
class LessonCallE2eTest : public ::testing::Test {
protected:
  // Runs once for the suite: the hub address and app id are set before Start, and the logins of
  // the single tests come later in SetUp.
  static void SetUpTestSuite() {
    agoraSdkSetHubAddress(HubUrl().c_str(), Service().caFile().c_str());
    AGLoginManager::GetInstance().SetAppId(kAppId);
    AGLoginManager::GetInstance().Start();
    AGVchatManager::GetInstance().SetAppId(kAppId);
  }

  // hooks_ refers to the one set of hooks the whole program uses, so these assignments outlast the
  // fixture. The lambdas capture nothing and therefore stay valid after it is gone.
  LessonCallE2eTest() : hooks_(GetCallHooks()) {
    hooks_.startIm = [](const One2OneCallInfo& request, CallApi::StartImCallback callback) {
      CallApi::StartIM(request.calleeId, request.launchFrom, 0, std::string(), callback);
    };
    hooks_.channelToken = &CallApi::GetExtImChannelToken;
    hooks_.actionIm = &CallApi::ActionIM;
    // Answers at once from the present state and calls neither callback. SetUp has already waited
    // for the login, so a call finds the teacher online.
    hooks_.ensureVendorLogin = [](int, CallHooks::LoginDone, CallHooks::LoginFailed) {
      return AGLoginManager::GetInstance().IsOnline();
    };
    hooks_.agoraUid = [] { return 0; };
    hooks_.teacher = [] { return TeacherCard{"501", "Wang", "", kDemoTeacher}; };
    hooks_.innerVersion = [] { return std::string("30"); };
    hooks_.showCallWindow = [](const CallWindowInfo& info) {
      ShowCallWindow(info, VexaInviteManager::GetInstance());
    };
    hooks_.isCallWindowOpen = [] { return GetCallWindow() != nullptr; };
    // The call window may have closed before the id arrives; then the id is dropped.
    hooks_.setCallId = [](uint64_t id) {
      if (CallWindow* window = GetCallWindow()) {
        window->SetCallId(id);
      }
    };
    // This hook and the empty ones below keep missed-call boxes, call records, log uploads and
    // ringing out of the test.
    hooks_.showMissedCalls = [](const PeerCallBasicInfo&, int64_t) {};
    hooks_.showTimedBox = [](const std::u16string&, const std::u16string&, int) {};
    // Read from the window itself rather than from a flag, so it turns false again as soon as the
    // lesson window can no longer be found.
    hooks_.isLessonOpen = [] { return FindClassOnlineWindow() != nullptr; };
    hooks_.isClassroomOpen = [] { return false; };
    hooks_.openLesson = [](const One2OneCallInfo& info) { ShowClassOnlineWindow(info); };
    hooks_.sendCallRecord = [](const std::string&, const std::string&, const std::string&) {};
    hooks_.setCallLogFile = [](const std::u16string&) {};
    hooks_.uploadCallLog = [] {};
    hooks_.playRing = [](int, bool) {};
    hooks_.stopRing = [] {};
  }

  void SetUp() override {
    ASSERT_TRUE(UseDemoSessionOnResetData());
    RegisterMetaTypes();
    StartLessonCore();
    StartLessonWindows();
    // The controller hears invitations from its making on.
    VexaInviteManager::GetInstance();
    // One token serves both the media hub and the signalling login below.
    const std::string token = Control().HubToken(kDemoTeacher);
    LoginAccountInfo::VendorAccounts accounts;
    accounts.agora_user = kDemoTeacher;
    GetLoginAccountInfo().SetVendorAccounts(accounts);
    agoraRtcSetHub(HubUrl().c_str(), Service().caFile().c_str(), kDemoTeacher, token.c_str());
    AGLoginManager::GetInstance().Login(kAppId, kDemoTeacher, token, 0, "");
    // Login only begins the sign-in. A call made before the teacher is online would find
    // ensureVendorLogin answering false.
    ASSERT_TRUE(WaitUntil([] { return AGLoginManager::GetInstance().IsOnline(); }));
  }

  // Also runs after a failed test, so each window may or may not exist. Deleting a null pointer
  // does nothing, which is why the forms need no check.
  void TearDown() override {
    if (ClassOnlineWindow* window = FindClassOnlineWindow()) {
      window->CloseForAppExit();
    }
    delete GetBillForm();
    delete GetLargeEvaluateForm();
    delete WindowRegistry::GetInstance().GetWindow(window_class_names::kClassOnlineSummaryWindow,
                                                   window_class_names::kClassOnlineSummaryWindow);
    VexaInviteManager::GetInstance()->HangUpInvite();
    // An accepted call's window waits for a delay of the call services to close.
    delete GetCallWindow();
    AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeNone);
    agoraRtcSetHub("", "", "", "");
    AGLoginManager::GetInstance().Logout();
    // Waits until the logout has taken effect; otherwise the next SetUp could see the old login as
    // online and go on too early.
    WaitUntil([] { return !AGLoginManager::GetInstance().IsOnline(); });
  }

  // The student rings and the teacher accepts: the lesson window opens.
  ClassOnlineWindow* AcceptStudentsCall() {
    const Json::Value rang =
        Control().PostJson(std::string("/_control/calls/students/") + kDemoStudent + "/call",
                           std::string(R"({"to":")") + kDemoTeacher + R"(","vendor":"agora"})");
    // An EXPECT, because fatal assertions can't be used in a function that returns a value.
    // Failures to open a window are reported as null instead.
    EXPECT_EQ(rang["code"].asInt(), 200);
    if (!WaitUntil([] { return GetCallWindow() != nullptr; })) {
      return nullptr;
    }
    GetCallWindow()->AcceptButton()->click();
    // The result is not looked at: after a timeout the lookup below gives null, and the caller
    // asserts on that.
    WaitUntil([] { return FindClassOnlineWindow() != nullptr; });
    return FindClassOnlineWindow();
  }

  // Fetched anew on each call, so a polling loop sees the service's current courses.
  static Json::Value Lessons() {
    return Control().GetJson("/_control/lesson_services/state")["courses"];
  }

  // A reference to the program's hooks, not a copy: changes made through it are what the
  // controller uses.
  CallHooks& hooks_;
};

TEST_F(LessonCallE2eTest, AStudentsCallBecomesALessonThatRunsUntilTheStudentEndsIt) {
  // The lesson window is deleted during this test. QPointer turns null at that moment, which the
  // waits below rely on.
  QPointer<ClassOnlineWindow> window = AcceptStudentsCall();
  ASSERT_TRUE(window);
  ClassOnlineRightBarFormEx* bar = window->GetRightBar();
  // The student joined the call's media with its own test pattern; the teacher's
  // own picture needs a camera, which the test machine may lack.
  EXPECT_EQ(window->GetCallInfo().peerAgoraUid, kStudentUid);
  EXPECT_TRUE(WaitUntil([bar] { return Painted(bar->RemoteCamera()); }));
  // At least a twentieth of the label must show the pattern bar belonging to this uid, so a
  // picture from some other source does not pass.
  EXPECT_GT(ShareOfPatternBar(bar->RemoteCamera()->VideoLabel(), kStudentUid), 0.05);

  // Start: the service starts the course and the student confirms it.
  window->OnClickStart();
  // The course id is 0 until the start is confirmed. The wait also ends if the window goes away,
  // so the next assertion can name that cause instead of the test using a dead pointer.
  ASSERT_TRUE(WaitUntil([&] { return !window || window->GetCourseId() != 0; }));
  ASSERT_TRUE(window) << "the lesson ended before the student confirmed its start";
  // Kept by value because the window is gone before the test ends.
  const uint64_t course = window->GetCourseId();
  // The clock ticks and the heartbeat reaches the service.
  const QString span = bar->SpanLabel()->text();
  EXPECT_TRUE(WaitUntil([&] { return bar->SpanLabel()->text() != span; }));
  // Lessons are matched by course id, as the service may list others. One check above 0 proves
  // that a heartbeat arrived.
  EXPECT_TRUE(WaitUntil([&] {
    for (const Json::Value& lesson : Lessons()) {
      if (lesson["id"].asUInt64() == course && lesson["checks"].asInt() > 0) {
        return true;
      }
    }
    return false;
  }));

  // The student ends: the after-class box, then its OK brings the summary.
  EXPECT_TRUE(Control()
                  .PostJson(std::string("/_control/hub/students/") + kDemoStudent + "/lesson/act",
                            R"({"action":"end"})")
                  .isObject());
  // The pointer is tested first on every poll, since the window could close while this is waiting.
  ASSERT_TRUE(WaitUntil([&] {
    return window && window->GetAfterClassBox() != nullptr &&
           window->GetAfterClassBox()->isVisible();
  }));
  EXPECT_TRUE(ClassOnlineWindow::IsClosing());
  // The box on screen shows only the teacher's side; this waits for the service to mark the same
  // course as ended.
  EXPECT_TRUE(WaitUntil([&] {
    for (const Json::Value& lesson : Lessons()) {
      if (lesson["id"].asUInt64() == course && lesson["ended"].asBool()) {
        return true;
      }
    }
    return false;
  }));
  // Its OK opens once its upload steps have run.
  QPushButton* ok = window->GetAfterClassBox()->OkButton();
  ASSERT_TRUE(WaitUntil([ok] { return ok->isEnabled(); }));
  // After this click neither ok nor the box may be used again, because the window that owns them
  // closes.
  ok->click();
  EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
  EXPECT_TRUE(WaitUntil([] {
    return WindowRegistry::GetInstance().GetWindow(window_class_names::kClassOnlineSummaryWindow,
                                                   window_class_names::kClassOnlineSummaryWindow) !=
           nullptr;
  }));
  // Either form passes, since this test does not set whether the course may still be rated.
  EXPECT_TRUE(
      WaitUntil([] { return GetLargeEvaluateForm() != nullptr || GetBillForm() != nullptr; }));
}

}  // namespace
