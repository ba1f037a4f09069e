/*
 * Runs login, invitations and a media room end to end against a development service started for
 * the suite. The tests act as the teacher through the singletons and direct a simulated student by
 * posting to the service's control paths. Results come back either as callback strings in a
 * recorder or by polling the state the service reports. The hub address must be set before login,
 * and observers must be registered before the action whose events they await.
 */
#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agora_test_support.h"
#include "platform/agora_signal/agora_signal_test_driver.h"
#include "platform/agora_rtc/i_rtc_engine.h"
#include "rtc/agora/ag_device_cb_manager.h"
#include "rtc/agora/ag_invite_manager.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_rtc_engine.h"
#include "rtc/agora/ag_signalling_sdk.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"
#include "tests/support/demo_data.h"

namespace {

using Events = std::vector<std::string>;

Json::Value Parse(const std::string& text) {
  Json::Value value;
  // newCharReader passes ownership to the caller, so the unique_ptr deletes the reader.
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
  return value;
}

// The signalling stand-in against the development service's hub: the teacher's
// invitations reach a simulated student, and the student's reach the teacher.
class AgoraHubTest : public ::testing::Test {
protected:
  // googletest runs this once for each suite, including the derived AgoraRoomHubTest, so each
  // suite gets its own service process through the same static pointers.
  static void SetUpTestSuite() {
    service_ = new DevServiceProcess();
    ASSERT_TRUE(service_->started());
    control_ = new DevServiceControl(*service_);
    const std::string url = "wss://localhost:" + std::to_string(service_->port()) + "/hub";
    // The port and certificate file are known only once the service has started, and the address
    // has to be in place before the login manager starts.
    agoraSdkSetHubAddress(url.c_str(), service_->caFile().c_str());
    AGLoginManager::GetInstance().SetAppId(kAppId);
    AGLoginManager::GetInstance().Start();
    // Goes through control_, so it must follow its creation. A delay of 0 ms keeps the tests from
    // waiting on the simulated replies.
    Post("/_control/hub/reply_delay", R"({"ms":0})");
  }
  static void TearDownTestSuite() {
    // The address is cleared before the service behind it stops. control_ was built on *service_,
    // so it is deleted first.
    agoraSdkSetHubAddress("", "");
    delete control_;
    delete service_;
  }

  void SetUp() override {
    auto* r = &recorder_;
    using S = const std::string&;
    AGInviteManager& invite = AGInviteManager::GetInstance();
    // Each string keeps only the parts the tests compare. The uid is left out throughout, and the
    // extra text is kept only for received invitations.
    removers_ = {
        AGLoginManager::GetInstance().RegLoginResultCallback(
            [r](uint32_t, int code) { r->Add("login:" + std::to_string(code)); }),
        AGLoginManager::GetInstance().RegLogoutCallback(
            [r](int code) { r->Add("logout:" + std::to_string(code)); }),
        invite.RegInviteReceivedCallback(
            [r](S c, S a, uint32_t, S e) { r->Add("invite:" + c + "," + a + "," + e); }),
        invite.RegInviteReceivedByPeerCallback(
            [r](S c, S a, uint32_t) { r->Add("arrived:" + c + "," + a); }),
        invite.RegInviteAcceptedCallback(
            [r](S c, S a, uint32_t, S) { r->Add("accepted:" + c + "," + a); }),
        invite.RegInviteRefusedCallback(
            [r](S c, S a, uint32_t, S) { r->Add("refused:" + c + "," + a); }),
        invite.RegInviteFailedCallback([r](S c, S a, uint32_t, int code, S) {
          r->Add("failed:" + c + "," + a + "," + std::to_string(code));
        }),
    };
    // Login comes after the registrations, or its result could arrive with nobody to record it.
    // The search starts at 0 because each test has a fresh recorder.
    AGLoginManager::GetInstance().Login(kAppId, kDemoTeacher, Token(), 0, "");
    ASSERT_TRUE(recorder_.WaitForEvent("login:0", 0));
    ASSERT_TRUE(AGLoginManager::GetInstance().IsOnline());
  }

  void TearDown() override {
    // Taken before Logout, so that even an immediate answer lies inside the searched range.
    const size_t before = recorder_.Events().size();
    AGLoginManager::GetInstance().Logout();
    // The observers stay registered until the logout is recorded; removed earlier, they would miss
    // it and this wait would fail.
    EXPECT_TRUE(recorder_.WaitForEvent("logout:0", before));
    for (auto& remove : removers_) {
      remove();
    }
  }

  // A fresh hub token of the teacher, as sign-in would give it.
  static std::string Token() { return control_->HubToken(kDemoTeacher); }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A status other
  // than 200 marks the test as failed, and the reply is still returned.
  static std::string Post(const std::string& path, const std::string& body) {
    long status = 0;
    const std::string reply = control_->Post(path, body, &status);
    EXPECT_EQ(status, 200) << path << ": " << reply;
    return reply;
  }

  // Static because the service is shared by the tests of a suite, while the fixture object is made
  // anew for each test.
  static DevServiceProcess* service_;
  static DevServiceControl* control_;
  EventRecorder recorder_;
  std::vector<ObserverRemover> removers_;
};

DevServiceProcess* AgoraHubTest::service_ = nullptr;
DevServiceControl* AgoraHubTest::control_ = nullptr;

TEST_F(AgoraHubTest, TheTeacherInvitesAStudentWhoAccepts) {
  // The student's answer is set before the invitation goes out, so that it is in force when the
  // invitation arrives.
  Post(std::string("/_control/hub/students/") + kDemoStudent + "/sig_answer",
       R"({"answer":"accept"})");
  const size_t before = recorder_.Events().size();
  AGInviteManager::GetInstance().Invite("e2e-lesson", kDemoStudent, R"({"type":1})");
  ASSERT_TRUE(recorder_.WaitForEvent(std::string("accepted:e2e-lesson,") + kDemoStudent, before));
  // Arrival at the student must be reported ahead of the acceptance, with no other event between
  // the two.
  EXPECT_EQ(recorder_.Before(std::string("accepted:e2e-lesson,") + kDemoStudent, before),
            Events{std::string("arrived:e2e-lesson,") + kDemoStudent});
  EXPECT_TRUE(recorder_.AllOnUiHelperThread());

  // The service's own record shows that the inviter's account and the extra text crossed the hub
  // unchanged.
  const Json::Value state = Parse(control_->Get("/_control/hub/sig/state"));
  const Json::Value& received = state["students"][kDemoStudent];
  // Guards the index below: size() is unsigned, so on an empty array size() - 1 would wrap to a
  // huge number.
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received[received.size() - 1]["from_id"].asString(), kDemoTeacher);
  EXPECT_EQ(received[received.size() - 1]["extra"].asString(), R"({"type":1})");
}

TEST_F(AgoraHubTest, AStudentInvitesTheTeacherWhoSeesTheStudentAsInviter) {
  const size_t before = recorder_.Events().size();
  const Json::Value answer = Parse(Post(
      std::string("/_control/hub/students/") + kDemoStudent + "/sig_invite",
      std::string(R"({"to":")") + kDemoTeacher + R"(","channel":"from-student","extra":"x"})"));
  // This code is inside the reply body and is separate from the HTTP status that Post has already
  // checked.
  EXPECT_EQ(answer["code"].asInt(), 200);
  // The account in the event is the student's, the side that invited, and not that of the teacher
  // who receives it.
  ASSERT_TRUE(
      recorder_.WaitForEvent(std::string("invite:from-student,") + kDemoStudent + ",x", before));

  AGInviteManager::GetInstance().AcceptInvite("from-student", kDemoStudent, 0, "yes");
  // No observer in the fixture reports the teacher's own acceptance, so the test polls until the
  // last message the student received is of that type.
  ASSERT_TRUE(WaitUntil([] {
    // Held by value because the parsed document is a temporary; a reference into it would dangle
    // after this statement.
    const Json::Value received =
        Parse(control_->Get("/_control/hub/sig/state"))["students"][kDemoStudent];
    return !received.empty() &&
           received[received.size() - 1]["type"].asString() == "sig_invite_accepted";
  }));
}

TEST_F(AgoraHubTest, ALoginElsewhereEndsTheEarlierOne) {
  // A second session for the same account, beside the one the login manager opened in SetUp.
  AGSignallingSdk elsewhere;
  elsewhere.CreateOnce("elsewhere-app");
  size_t before = recorder_.Events().size();
  elsewhere.Login(kAppId, kDemoTeacher, Token(), 0, "");
  // The session replaced by the newer login ends with code 103, unlike the 0 that follows a
  // requested logout.
  EXPECT_TRUE(recorder_.WaitForEvent("logout:103", before));
  EXPECT_FALSE(AGLoginManager::GetInstance().IsOnline());
  EXPECT_TRUE(WaitUntil([&elsewhere] { return elsewhere.IsOnline(); }));

  // Signing in here again ends the other one in turn.
  before = recorder_.Events().size();
  AGLoginManager::GetInstance().Login(kAppId, kDemoTeacher, Token(), 0, "");
  // Both waits search from the same index, so the two events may come in either order.
  EXPECT_TRUE(recorder_.WaitForEvent("login:0", before));
  EXPECT_TRUE(recorder_.WaitForEvent("logout:103", before));
  // The events do not say which side they are of, and the two sides' frames reach the
  // callback thread in either order: the sides' own states settle it.
  EXPECT_TRUE(WaitUntil([] { return AGLoginManager::GetInstance().IsOnline(); }));
  EXPECT_TRUE(WaitUntil([&elsewhere] { return !elsewhere.IsOnline(); }));
  // This SDK was created by the test, so the test destroys it. TearDown logs out only the login
  // manager's session.
  AgoraSignalTestDriver::Destroy(elsewhere.Sdk());
}

TEST_F(AgoraHubTest, AnInvitationNobodyCanReceiveFails) {
  // The test sets up no student under this account, and the invitation is expected to end in a
  // failure event whose last part is the code, 408.
  const size_t before = recorder_.Events().size();
  AGInviteManager::GetInstance().Invite("e2e-2", "s_chen_si", "");
  EXPECT_TRUE(recorder_.WaitForEvent("failed:e2e-2,s_chen_si,408", before));
}

}  // namespace

namespace {

// The engine stand-in in a hub room with a simulated student.
class AgoraRoomHubTest : public AgoraHubTest {};

TEST_F(AgoraRoomHubTest, TheEngineJoinsARoomAndHearsTheStudentsVolume) {
  const std::string token = Token();
  const std::string url = "wss://localhost:" + std::to_string(service_->port()) + "/hub";
  agoraRtcSetHub(url.c_str(), service_->caFile().c_str(), kDemoTeacher, token.c_str());
  // Drops any engine the device manager still holds before the vchat manager initialises its own.
  AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeNone);
  AGVchatManager& vchat = AGVchatManager::GetInstance();
  vchat.SetAppId("room-app");
  vchat.InitEngine(u"/tmp/vexa-agora-test/AgoraSDK.log");

  // A recorder apart from the fixture's, so login events do not mix with those of the room and
  // each wait can search from 0.
  EventRecorder room;
  auto* r = &room;
  std::vector<ObserverRemover> removers = {
      vchat.RegJoinChannelSuccessCallback([r](const std::string& channel, uint32_t uid, int) {
        // The join passes uid 0 and the hub assigns one. An assigned uid of 100001 is recorded as
        // "join:media-e2e,hub uid", whereas 5 would give "other uid" and the wait below would
        // fail.
        r->Add("join:" + channel + (uid >= 100000 ? ",hub uid" : ",other uid"));
      }),
      vchat.RegLeaveChannelCallback([r] { r->Add("leave"); }),
      AgDeviceCbManager::GetInstance().RegDeviceCallback(
          [r](int volume) { r->Add("volume:" + std::to_string(volume)); }),
  };
  ASSERT_TRUE(vchat.JoinChannel(u"", u"media-e2e", 0));
  ASSERT_TRUE(room.WaitForEvent("join:media-e2e,hub uid", 0));

  // The student has to be in the room before sending a volume to it.
  Post(std::string("/_control/hub/students/") + kDemoStudent + "/room",
       R"({"channel":"media-e2e"})");
  Post(std::string("/_control/hub/students/") + kDemoStudent + "/room_volume",
       R"({"channel":"media-e2e","volume":30})");
  EXPECT_TRUE(room.WaitForEvent("volume:30", 0));

  ASSERT_TRUE(vchat.LeaveChannel());
  EXPECT_TRUE(room.WaitForEvent("leave", 0));
  // The leave event shows only the local side. The service must also have dropped the teacher,
  // leaving the student as the one member, and that may take a moment, so it is polled.
  ASSERT_TRUE(WaitUntil([] {
    const Json::Value rooms = Parse(control_->Get("/_control/hub/room/state"))["rooms"];
    return rooms["media-e2e"].size() == 1 &&
           rooms["media-e2e"][0]["account"].asString() == kDemoStudent;
  }));
  EXPECT_TRUE(room.AllOnUiHelperThread());
  // The callbacks point to the local recorder and have to go before it is destroyed.
  for (auto& remove : removers) {
    remove();
  }
  // The engine is released before its hub settings are blanked, so later tests inherit neither.
  AGRtcEngine::ReleaseInstance();
  agoraRtcSetHub("", "", "", "");
}

}  // namespace
