/*
 * Runs whole calls between the real call controller, window and vendor code and a development
 * service with a simulated student, over Agora signalling and over NetEase sessions. CallHubTest
 * wires the hooks to the service's call API and records opened lessons, missed calls and chat
 * records; its two subclasses log the teacher in to one vendor and out again. Tests steer the
 * service through its control paths and poll its state with WaitUntil, because requests and frames
 * arrive in their own time. Call time-outs run on the test's own clock, which moves only through
 * Advance.
 */
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "call/ui/call_window.h"
#include "call/vendor_call_services.h"
#include "call/vexa_invite_manager.h"
#include "foundation/json_parse.h"
#include "im/service/manager/login_manager.h"
#include "login/third_party_login_types.h"
#include "my_student/ui/error_book_item_form_ex.h"
#include "my_student/ui/error_note_form_ex.h"
#include "my_student/ui/pop_trail_form_ex.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "platform/agora_rtc/i_rtc_engine.h"
#include "platform/nim/nim_http.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/channel_factory.h"
#include "rtc/channel/channel_type.h"
#include "service/api_settings.h"
#include "service/current_user_info.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/im_service/im_sdk_test_start.h"
#include "tests/support/demo_data.h"

namespace {

constexpr char kAppId[] = "sig-app";
// The development service numbers its students from here, in its data's order.
constexpr int64_t kStudentUid = 2001;

Json::Value Parse(const std::string& text) {
  Json::Value value;
  ParseJson(text, &value);
  return value;
}

std::string Post(const std::string& path, const std::string& body) {
  long status = 0;
  const std::string reply = Control().Post(path, body, &status);
  EXPECT_EQ(status, 200) << path << ": " << reply;
  return reply;
}

// The program's vendors and channels with the test's clock: the call's
// time-outs run when the test moves time on.
class TestClockServices : public VendorCallServices {
public:
  void PostDelayed(int64_t delay_ms, Closure closure) override {
    timers_.emplace(now_ + delay_ms, std::move(closure));
  }
  int64_t NowMs() override { return now_; }
  // The clock jumps to the end first, so a timer posted by a running closure counts from there:
  // with Advance(30), one due at 10 that posts another for 20 later leaves that one due at 50, not
  // run. Zero delays posted meanwhile do run in the same call.
  void Advance(int64_t ms) {
    now_ += ms;
    while (!timers_.empty() && timers_.begin()->first <= now_) {
      Closure due = timers_.begin()->second;
      timers_.erase(timers_.begin());
      due();
    }
  }

private:
  int64_t now_ = 1'700'000'000'000;
  std::multimap<int64_t, Closure> timers_;
};

std::string HubUrl() { return "wss://localhost:" + std::to_string(Service().port()) + "/hub"; }

std::string HubToken() { return Control().HubToken(kDemoTeacher); }

// The call controller over the program's vendors, the development service's
// call API and the real call window; the lesson, chat and ring are recorded.
class CallHubTest : public ::testing::Test {
protected:
  // The start request, the token request and the action report go to the service for real, while
  // the lesson, record and missed-call hooks write to the lists the tests read. Lesson and
  // classroom are reported as closed throughout.
  CallHubTest() {
    hooks_.startIm = [](const One2OneCallInfo& request, CallApi::StartImCallback callback) {
      CallApi::StartIM(request.calleeId, request.launchFrom, 0, std::string(), callback);
    };
    hooks_.channelToken = &CallApi::GetExtImChannelToken;
    hooks_.actionIm = &CallApi::ActionIM;
    // Only reports whether the vendor is online and drops both callbacks. The login must therefore
    // be complete before a call begins, which the subclasses wait for in SetUp.
    hooks_.ensureVendorLogin = [](int type, CallHooks::LoginDone, CallHooks::LoginFailed) {
      return type == kLoginAgora ? AGLoginManager::GetInstance().IsOnline()
                                 : nim_comp::LoginManager::GetInstance()->IsLogin();
    };
    hooks_.agoraUid = [] { return 0; };
    hooks_.teacher = [] { return TeacherCard{"501", "Wang", "", kDemoTeacher}; };
    hooks_.innerVersion = [] { return std::string("30"); };
    hooks_.showCallWindow = [this](const CallWindowInfo& info) { ShowCallWindow(info, &manager_); };
    hooks_.isCallWindowOpen = [] { return GetCallWindow() != nullptr; };
    hooks_.setCallId = [](uint64_t id) {
      // The id may arrive when there is no window, and is then dropped.
      if (CallWindow* window = GetCallWindow()) {
        window->SetCallId(id);
      }
    };
    hooks_.showMissedCalls = [this](const PeerCallBasicInfo& peer, int64_t) {
      missed_.push_back(peer.peerAccid);
    };
    hooks_.showTimedBox = [](const std::u16string&, const std::u16string&, int) {};
    hooks_.isLessonOpen = [] { return false; };
    hooks_.isClassroomOpen = [] { return false; };
    hooks_.openLesson = [this](const One2OneCallInfo& info) { lessons_.push_back(info); };
    hooks_.sendCallRecord = [this](const std::string& peer, const std::string& text,
                                   const std::string&) { records_.push_back(peer + text); };
    hooks_.setCallLogFile = [](const std::u16string&) {};
    hooks_.uploadCallLog = [] {};
    hooks_.playRing = [](int, bool) {};
    hooks_.stopRing = [] {};
  }

  // Subclasses call this first, so the reset comes before their own settings and logins.
  void SetUp() override { Post("/_control/reset", "{}"); }

  // Ends the call in whatever state the test left it, so a test may stop while the window rings.
  // The window points to manager_ and is found through a global lookup, so it has to be gone
  // before the members are destroyed and the next test asks for a window.
  void TearDown() override {
    services_.DestroyChannels();
    // A finished call's window closes after its delay; a ringing one at once.
    services_.Advance(CallWindow::kCloseDelayMs);
    if (CallWindow* window = GetCallWindow()) {
      window->CloseForAppExit();
    }
    EXPECT_TRUE(WaitUntil([] { return GetCallWindow() == nullptr; }));
  }

  // Makes the simulated student ring the teacher through the named vendor and waits for the
  // window. An ASSERT that fails in here leaves only this helper, so the test itself goes on. The
  // call number in the service's reply must reach the controller as servImId.
  void StudentCalls(const char* vendor) {
    const Json::Value rang =
        Parse(Post(std::string("/_control/calls/students/") + kDemoStudent + "/call",
                   std::string(R"({"to":")") + kDemoTeacher + R"(","vendor":")" + vendor + "\"}"));
    ASSERT_EQ(rang["code"].asInt(), 200);
    ASSERT_TRUE(WaitUntil([] { return GetCallWindow() != nullptr; }));
    EXPECT_TRUE(GetCallWindow()->AcceptButton()->isVisible());
    EXPECT_EQ(manager_.GetCallInfo().peerAccid, kDemoStudent);
    EXPECT_EQ(manager_.GetCallInfo().servImId, rang["call"].asInt64());
  }

  // The teacher accepts the ringing call; true once the lesson would open.
  bool Accept() {
    // Needs a ringing window. The pointer is taken once and used after the wait, which holds
    // because a finished window closes by the test's clock, and that does not move here.
    CallWindow* window = GetCallWindow();
    window->AcceptButton()->click();
    return WaitUntil([this] { return !lessons_.empty(); }) && window->IsFinished() &&
           window->EndReason() == CallWindow::kAccepted;
  }

  // The student's answer is set at the hub before the call starts, so that it is in place when the
  // invitation arrives. The tests use ignore, refuse and accept.
  void CallStudent(const char* answer) {
    Post(std::string("/_control/hub/students/") + kDemoStudent + "/sig_answer",
         std::string(R"({"answer":")") + answer + "\"}");
    One2OneCallInfo request;
    request.calleeId = kStudentUid;
    request.peerAccid = kDemoStudent;
    request.launchFrom = "pc_chat";
    manager_.StartCalling(request);
    ASSERT_TRUE(WaitUntil([] { return GetCallWindow() != nullptr; }));
    EXPECT_TRUE(GetCallWindow()->CancelButton()->isVisible());
  }

  // Gives a null value when the service has no call yet. JsonCpp reads a missing member of null as
  // null, an empty text or size 0, so pollers can ask for the channel or the actions too early
  // without failing.
  static Json::Value LastCall() {
    const Json::Value calls = Parse(Control().Get("/_control/calls/state"))["calls"];
    return calls.empty() ? Json::Value() : calls[calls.size() - 1];
  }
  static Json::Value Actions() { return LastCall()["actions"]; }
  // The accounts in the hub's signalling channel or media room of that name.
  static std::vector<std::string> Members(const char* state, const char* key,
                                          const std::string& channel) {
    std::vector<std::string> accounts;
    // An unknown channel gives null, which loops zero times, so an empty result covers both an
    // emptied and a removed channel.
    const Json::Value members = Parse(Control().Get(state))[key][channel];
    for (const Json::Value& member : members) {
      accounts.push_back(member.isObject() ? member["account"].asString() : member.asString());
    }
    // Who joined first is the hub's timing, not part of what is checked.
    std::sort(accounts.begin(), accounts.end());
    return accounts;
  }
  static std::vector<std::string> InChannel(const std::string& channel) {
    return Members("/_control/hub/sig/state", "channels", channel);
  }
  static std::vector<std::string> InRoom(const std::string& channel) {
    return Members("/_control/hub/room/state", "rooms", channel);
  }
  // Whether the simulated student got a frame of the type from the teacher in the session.
  static bool StudentHeard(const std::string& type, const std::string& session_id) {
    const Json::Value students = Parse(Control().Get("/_control/hub/state"))["students"];
    for (const Json::Value& student : students) {
      for (const Json::Value& frame : student["received"]) {
        // The type alone is not enough, since a frame from another session or sender would pass as
        // well.
        if (student["accid"].asString() == kDemoStudent && frame["type"].asString() == type &&
            frame["session_id"].asString() == session_id &&
            frame["from_id"].asString() == kDemoTeacher) {
          return true;
        }
      }
    }
    return false;
  }
  static bool NoChannels() {
    const ChannelFactory& factory = ChannelFactory::GetInstance();
    return !factory.GetDataChannel() && !factory.GetChatChannel();
  }
  // The hub's unanswered invitations on the channel, as [channel, inviter, invitee].
  static std::vector<Json::Value> OpenInvitations(const std::string& channel) {
    std::vector<Json::Value> open;
    const Json::Value state = Parse(Control().Get("/_control/hub/sig/state"));
    for (const Json::Value& invitation : state["invitations"]) {
      if (invitation[0].asString() == channel) {
        open.push_back(invitation);
      }
    }
    return open;
  }

  CallHooks hooks_;
  TestClockServices services_;
  // Built with the addresses of services_ and hooks_, so it stays declared after them and is
  // destroyed before them.
  VexaInviteManager manager_{&services_, &hooks_};
  std::vector<std::string> missed_;
  std::vector<One2OneCallInfo> lessons_;
  std::vector<std::string> records_;
};

// Calls over Agora signalling at the hub.
class AgoraCallTest : public CallHubTest {
protected:
  // Done once, because these settings belong to process-wide instances. Logins and logouts are
  // repeated for each test.
  static void SetUpTestSuite() {
    agoraSdkSetHubAddress(HubUrl().c_str(), Service().caFile().c_str());
    AGLoginManager::GetInstance().SetAppId(kAppId);
    AGLoginManager::GetInstance().Start();
    AGVchatManager::GetInstance().SetAppId(kAppId);
  }

  void SetUp() override {
    CallHubTest::SetUp();
    const std::string token = HubToken();
    agoraRtcSetHub(HubUrl().c_str(), Service().caFile().c_str(), kDemoTeacher, token.c_str());
    AGLoginManager::GetInstance().Login(kAppId, kDemoTeacher, token, 0, "");
    // The login finishes in the background, and a call started before it would find the vendor
    // offline, with no callback to continue it.
    ASSERT_TRUE(WaitUntil([] { return AGLoginManager::GetInstance().IsOnline(); }));
  }

  // The call is torn down while the teacher is still logged in, so its last messages can go out.
  // The wait for offline keeps the next test's check from passing on the old login.
  void TearDown() override {
    CallHubTest::TearDown();
    AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeNone);
    agoraRtcSetHub("", "", "", "");
    AGLoginManager::GetInstance().Logout();
    WaitUntil([] { return !AGLoginManager::GetInstance().IsOnline(); });
  }
};

// Calls over NetEase real-time sessions of the IM SDK at the hub.
class NetEaseCallTest : public CallHubTest {
protected:
  void SetUp() override {
    CallHubTest::SetUp();
    // The start reply then carries vendor code 000, which sets invite, data and audio to 0, so
    // that calls from the teacher use NetEase as well.
    Post("/_control/calls/start", R"({"channel":"000"})");
    nim::SDKConfig config;
    config.hub_address = HubUrl();
    config.ca_file = Service().caFile();
    ASSERT_TRUE(StartImSdkForTest(config));
    nim_comp::LoginManager* login = nim_comp::LoginManager::GetInstance();
    login->SetAppKey(kTestAppKey);
    login->DoLogin(kDemoTeacher, HubToken());
    ASSERT_TRUE(WaitUntil([login] { return login->IsLogin(); }));
  }

  void TearDown() override {
    CallHubTest::TearDown();
    // The logout needs the SDK running, so the stop comes after the wait for the login state to
    // clear.
    nim_comp::LoginManager::GetInstance()->DoLogout(false, 1);
    WaitUntil([] { return !nim_comp::LoginManager::GetInstance()->IsLogin(); });
    StopImSdkForTest();
    // The student tests' requests ran on the HTTP tools that the IM start began; a
    // request still running when the process ends would use freed TLS state.
    nim_http_uninit();
  }
};

TEST_F(AgoraCallTest, AStudentCallsTheTeacherWhoAccepts) {
  StudentCalls("agora");
  const std::string channel = manager_.GetCallInfo().channelName;
  ASSERT_TRUE(Accept());
  EXPECT_FALSE(lessons_[0].channelKey.empty());
  EXPECT_TRUE(missed_.empty());
  // The report is a request of its own and may reach the service after the lesson has opened here,
  // so it is polled for.
  ASSERT_TRUE(WaitUntil([] { return Actions().size() == 1; }));
  EXPECT_EQ(Actions()[0]["action"].asString(), "scholar_accept");
  // The acceptance reached the student at the hub: the invitation is answered.
  ASSERT_TRUE(WaitUntil([&] { return OpenInvitations(channel).empty(); }));
}

TEST_F(AgoraCallTest, AnAcceptedCallJoinsItsChannelsAndAHangUpLeavesThem) {
  StudentCalls("agora");
  const std::string channel = manager_.GetCallInfo().channelName;
  ASSERT_TRUE(Accept());
  // The simulated student follows its connected call into the channel and the media
  // room, as its client would.
  const std::vector<std::string> both{kDemoStudent, kDemoTeacher};
  // Members returns sorted accounts, so the list above must be in ascending order too. That holds
  // while the student's account sorts before the teacher's.
  EXPECT_TRUE(WaitUntil([&] { return InChannel(channel) == both; }));
  EXPECT_TRUE(WaitUntil([&] { return InRoom(channel) == both; }));
  const ChannelFactory& factory = ChannelFactory::GetInstance();
  ASSERT_TRUE(factory.GetDataChannel() && factory.GetChatChannel());
  EXPECT_EQ(factory.GetDataChannel()->GetChannelType(), kChannelAgora);
  EXPECT_EQ(factory.GetChatChannel()->GetChannelId(), channel);

  manager_.HangUpInvite();
  // The local channels are gone as soon as HangUpInvite returns; only the hub's view needs a wait.
  EXPECT_TRUE(NoChannels());
  EXPECT_TRUE(WaitUntil([&] { return InChannel(channel).empty() && InRoom(channel).empty(); }));
}

TEST_F(AgoraCallTest, TheTeacherCallsAStudentWhoDoesNotAnswer) {
  CallStudent("ignore");
  std::string channel;
  // The clock moves only after exactly one invitation to the student is open at the hub. Otherwise
  // the time-out could end a call that was never sent, and the withdrawal checked at the end would
  // prove nothing.
  ASSERT_TRUE(WaitUntil([&] {
    channel = LastCall()["channel"].asString();
    const std::vector<Json::Value> open = OpenInvitations(channel);
    return open.size() == 1 && open[0][2].asString() == kDemoStudent;
  }));
  services_.Advance(CallWindow::kInviteTimeoutMs);
  EXPECT_EQ(GetCallWindow()->EndReason(), CallWindow::kTimedOut);
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_NE(records_[0].find("\"flag\" : 5"), std::string::npos);
  EXPECT_EQ(records_[0].rfind(kDemoStudent, 0), 0u);
  ASSERT_TRUE(WaitUntil([] { return Actions().size() == 1; }));
  EXPECT_EQ(Actions()[0]["action"].asString(), "scholar_wait_timeout");
  ASSERT_TRUE(WaitUntil([&] { return OpenInvitations(channel).empty(); }));
}

// The student ignores the call, so the invitation stays open long enough to be seen. The panel
// knows the student by parentId, which has to hold the callee's number as text. The window is left
// ringing for TearDown.
TEST_F(AgoraCallTest, TheStudentPanelsCallButtonRingsTheDemoStudent) {
  Post(std::string("/_control/hub/students/") + kDemoStudent + "/sig_answer", R"({"answer":"ignore"})");
  StuItemDetailFormEx panel;
  panel.SetCallStarter([this](const One2OneCallInfo& call) { manager_.StartCalling(call); });
  MyStudentInfo student;
  student.parentId = std::to_string(kStudentUid);
  student.parentName = u"林小雨";
  student.accid = kDemoStudent;
  panel.LoadStudent(student);
  panel.CallButton()->click();
  ASSERT_TRUE(WaitUntil([] { return GetCallWindow() != nullptr; }));
  std::string channel;
  ASSERT_TRUE(WaitUntil([&] {
    channel = LastCall()["channel"].asString();
    const std::vector<Json::Value> open = OpenInvitations(channel);
    return open.size() == 1 && open[0][2].asString() == kDemoStudent;
  }));
  EXPECT_EQ(LastCall()["launchFrom"].asString(), "pc_stu_item");
}

TEST_F(AgoraCallTest, ATutoringCallOnTickedNotesRingsTheDemoStudent) {
  Post(std::string("/_control/hub/students/") + kDemoStudent + "/sig_answer", R"({"answer":"ignore"})");
  // The notes are the signed-in teacher's: the service's demo session.
  const Json::Value settings = DevServiceProcess::Settings();
  ApiSettings::SetToken(settings["demo_token"].asString());
  ApiSettings::SetAuth(settings["demo_auth"].asString());
  ErrorNoteFormEx page;
  page.SetCallStarter([this](const One2OneCallInfo& call) { manager_.StartCalling(call); });
  MyStudentInfo student;
  student.parentId = std::to_string(kStudentUid);
  student.parentName = u"林小雨";
  student.accid = kDemoStudent;
  page.ShowStudent(student);
  ASSERT_TRUE(WaitUntil([&] { return page.Tiles().size() == 10; }));
  // One click brings the count to 2, so another note is ticked from the start; both then travel
  // with the call as errorBookItems.
  page.Tiles()[1]->CheckButton()->click();
  ASSERT_EQ(page.TickedCount(), 2);
  page.SlotStartCallErrorNote();
  ASSERT_TRUE(WaitUntil([] { return GetCallWindow() != nullptr; }));
  std::string channel;
  ASSERT_TRUE(WaitUntil([&] {
    channel = LastCall()["channel"].asString();
    const std::vector<Json::Value> open = OpenInvitations(channel);
    return open.size() == 1 && open[0][2].asString() == kDemoStudent;
  }));
  EXPECT_EQ(LastCall()["launchFrom"].asString(), "pc_errorbook");
  EXPECT_EQ(manager_.GetCallInfo().errorBookItems.size(), 2u);
  EXPECT_EQ(manager_.GetCallInfo().launchIndex, 1);
}

TEST_F(AgoraCallTest, TheTrialNoticeRingsTheDemoStudentAsATrial) {
  Post(std::string("/_control/hub/students/") + kDemoStudent + "/sig_answer", R"({"answer":"ignore"})");
  // The trial minutes are asked for in the demo session of a signed-in teacher.
  const Json::Value settings = DevServiceProcess::Settings();
  ApiSettings::SetToken(settings["demo_token"].asString());
  ApiSettings::SetAuth(settings["demo_auth"].asString());
  CurrentUserInfo::GetInstance().SetUserId("501");
  QPointer<PopTrailFormEx> notice = new PopTrailFormEx;
  notice->SetCallStarter([this](const One2OneCallInfo& call) { manager_.StartCalling(call); });
  MyStudentInfo student;
  student.parentId = std::to_string(kStudentUid);
  student.parentName = u"林小雨";
  student.accid = kDemoStudent;
  notice->ShowTrailGuide(student, -1, -1);
  // The button becomes usable once the minutes have come from the service, so the label is read
  // after that.
  ASSERT_TRUE(WaitUntil([&] { return notice->StartButton()->isEnabled(); }));
  EXPECT_EQ(notice->MinutesLabel()->text(), "30");
  notice->StartButton()->click();
  ASSERT_TRUE(WaitUntil([] { return GetCallWindow() != nullptr; }));
  std::string channel;
  ASSERT_TRUE(WaitUntil([&] {
    channel = LastCall()["channel"].asString();
    const std::vector<Json::Value> open = OpenInvitations(channel);
    return open.size() == 1 && open[0][2].asString() == kDemoStudent;
  }));
  EXPECT_EQ(LastCall()["launchFrom"].asString(), "pc_trial_course");
  // What the simulated student was rung with.
  Json::Value invitation;
  const Json::Value frames = Parse(Control().Get("/_control/hub/sig/state"))["students"][kDemoStudent];
  // Keeps the last invitation on this channel; the frame's extra is JSON inside a text and is
  // parsed again. Without a match the value stays null, isTrialCourse reads as false and the test
  // fails.
  for (const Json::Value& frame : frames) {
    if (frame["type"].asString() == "sig_invite_received" && frame["channel"].asString() == channel) {
      invitation = Parse(frame["extra"].asString());
    }
  }
  EXPECT_TRUE(invitation["isTrialCourse"].asBool()) << invitation.toStyledString();
  EXPECT_EQ(invitation["trialCourseRemainTime"].asInt(), 30);
}

TEST_F(AgoraCallTest, AStartReplyWithABadSignatureEndsTheCall) {
  // The call exists at the service, but its reply does not pass the signature check, so the window
  // must finish without an invitation or an action report.
  Post("/_control/calls/start", R"({"sign":"bad"})");
  One2OneCallInfo request;
  request.calleeId = kStudentUid;
  manager_.StartCalling(request);
  ASSERT_TRUE(WaitUntil([] { return GetCallWindow() && GetCallWindow()->IsFinished(); }));
  EXPECT_TRUE(OpenInvitations(LastCall()["channel"].asString()).empty());
  EXPECT_TRUE(Actions().empty());
}

TEST_F(NetEaseCallTest, AStudentCallsTheTeacherWhoAccepts) {
  StudentCalls("netease");
  ASSERT_TRUE(Accept());
  EXPECT_FALSE(lessons_[0].rtsSessionId.empty());
  EXPECT_TRUE(missed_.empty());
  ASSERT_TRUE(WaitUntil([] { return Actions().size() == 1; }));
  EXPECT_EQ(Actions()[0]["action"].asString(), "scholar_accept");
}

TEST_F(NetEaseCallTest, AnAcceptedCallTakesOverItsSessionAndAHangUpLeavesIt) {
  StudentCalls("netease");
  ASSERT_TRUE(Accept());
  const std::string session_id = lessons_[0].rtsSessionId;
  const ChannelFactory& factory = ChannelFactory::GetInstance();
  // Holding the pointer keeps the data channel object alive after the hang-up. That does not
  // disturb NoChannels, which asks only what the factory holds.
  const std::shared_ptr<BaseDataChannel> data = factory.GetDataChannel();
  ASSERT_TRUE(data && factory.GetChatChannel());
  EXPECT_EQ(data->GetChannelType(), kChannelNetease);
  EXPECT_EQ(factory.GetChatChannel()->GetChannelType(), kChannelNetease);
  EXPECT_EQ(data->GetChannelId(), session_id);
  // The lesson's commands travel in the accepted session.
  data->SendData(R"({"command":"ping"})");
  EXPECT_TRUE(WaitUntil([&] { return StudentHeard("rts_data_notify", session_id); }));

  manager_.HangUpInvite();
  EXPECT_TRUE(NoChannels());
  EXPECT_TRUE(WaitUntil([&] { return StudentHeard("rts_hangup_notify", session_id); }));
}

TEST_F(NetEaseCallTest, TheTeacherCallsAStudentWhoRefuses) {
  CallStudent("refuse");
  // The window can still be asked after it finished, because its closing waits for the test clock,
  // which stands still here.
  ASSERT_TRUE(WaitUntil([] { return GetCallWindow()->IsFinished(); }));
  EXPECT_EQ(GetCallWindow()->EndReason(), CallWindow::kRejected);
  ASSERT_EQ(records_.size(), 1u);
  // A refusal is recorded with flag 3, where a time-out has 5.
  EXPECT_NE(records_[0].find("\"flag\" : 3"), std::string::npos);
}

TEST_F(NetEaseCallTest, TheTeacherCallsAStudentWhoAccepts) {
  CallStudent("accept");
  ASSERT_TRUE(WaitUntil([this] { return !lessons_.empty(); }));
  EXPECT_EQ(GetCallWindow()->EndReason(), CallWindow::kAccepted);
  // An accepted call sends no record, unlike the refused and timed-out ones.
  EXPECT_TRUE(records_.empty());
}

}  // namespace
