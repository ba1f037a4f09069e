/*
 * Runs the teacher's data channel end to end against a development service, once over Agora
 * signalling and once over a NetEase conference. Each test points its SDK at the hub, logs in,
 * joins a channel, has the service bring in a simulated student, and sends commands that the
 * student answers. Login, join and logout results go into one recorder, so the waits count on the
 * results that came earlier; the answers go into Echoes. The service process is shared by the
 * whole suite.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "channel_recorder.h"
#include "foundation/json_parse.h"
#include "foundation/task_post.h"
#include "im/service/manager/login_manager.h"
#include "im/service/manager/rts_manager.h"
#include "im_sdk_test_start.h"
#include "platform/agora_signal/agora_signal_test_driver.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "rtc/agora/ag_signalling_sdk.h"
#include "rtc/channel/agora_data_channel.h"
#include "rtc/channel/nim_data_channel.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"
#include "tests/support/demo_data.h"

namespace {

constexpr int kCommands = 50;

// What came back from the student, in arrival order.
class Echoes {
public:
  void Add(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(text);
  }
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

private:
  std::mutex mutex_;
  std::vector<std::string> texts_;
};

// The teacher's data channel of each vendor against the development service's hub,
// with a simulated student in the same channel who answers each command.
class DataChannelHubTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    service_ = new DevServiceProcess();
    ASSERT_TRUE(service_->started());
    control_ = new DevServiceControl(*service_);
    Post("/_control/hub/reply_delay", R"({"ms":0})");
  }
  static void TearDownTestSuite() {
    // The control object was built on *service_, so it is deleted first.
    delete control_;
    delete service_;
  }

  // The signalling SDK is process-wide; the tests after this one start without it.
  void TearDown() override {
    AgoraSignalTestDriver::Destroy(AGSignallingSdk::GetInstance(std::string()).Detach());
  }

  static std::string HubUrl() {
    return "wss://localhost:" + std::to_string(service_->port()) + "/hub";
  }
  static Json::Value Post(const std::string& path, const std::string& body) {
    return control_->PostJson(path, body);
  }
  static std::string Token() { return control_->HubToken(kDemoTeacher); }

  // Sends the commands from the course-command thread, as the lesson-command
  // manager does, and expects each back once, in order.
  void ExpectRoundTrips(const std::shared_ptr<BaseDataChannel>& channel) {
    std::vector<std::string> sent;
    for (int index = 0; index < kCommands; ++index) {
      // The running number makes every text different, from seq 0 to seq 49, so a lost, doubled or
      // swapped command shows up in the comparison.
      sent.push_back("{\"cmd\":\"draw\",\"seq\":" + std::to_string(index) + "}");
    }
    // Both captures are copies: the channel stays alive until the task is done, and adding "fence"
    // to sent below cannot disturb the list that the task reads on its own thread.
    ASSERT_TRUE(PostTask(kThreadCourseCommand, [channel, sent] {
      for (const std::string& text : sent) {
        channel->SendData(text);
      }
    }));
    ASSERT_TRUE(WaitUntil([&] { return echoes_.Texts().size() >= sent.size(); }));
    // One more round trip: nothing further of the first ones is on its way.
    channel->SendData("fence");
    sent.push_back("fence");
    // Waits for 51 texts in all. A late duplicate of a command would stand before the fence, or in
    // its place, and fail the comparison.
    ASSERT_TRUE(WaitUntil([&] { return echoes_.Texts().size() >= sent.size(); }));
    EXPECT_EQ(echoes_.Texts(), sent);
  }

  static DevServiceProcess* service_;
  static DevServiceControl* control_;
  ChannelRecorder recorder_;
  Echoes echoes_;
};

DevServiceProcess* DataChannelHubTest::service_ = nullptr;
DevServiceControl* DataChannelHubTest::control_ = nullptr;

TEST_F(DataChannelHubTest, CommandsOnAnAgoraSignallingChannelReachTheStudentOnceInOrder) {
  agoraSdkSetHubAddress(HubUrl().c_str(), service_->caFile().c_str());
  AGLoginManager& login = AGLoginManager::GetInstance();
  login.SetAppId("sig-app");
  login.Start();
  ObserverRemover remove_login = login.RegLoginResultCallback(
      [this](uint32_t, int code) { recorder_.Add("login " + std::to_string(code)); });
  login.Login("sig-app", kDemoTeacher, Token(), 0, "");
  // The login result is the recorder's first entry, which is why the join below waits for two.
  ASSERT_TRUE(recorder_.WaitFor(1));
  ASSERT_EQ(recorder_.Heard().back(), "login 0");

  auto channel = std::make_shared<AgoraDataChannel>(false);
  ChannelJoinInfo info;
  info.channel_id = "lesson-e2e-agora";
  info.agora.account = kDemoTeacher;
  channel->JoinChannel(info, recorder_.Data());
  ASSERT_TRUE(recorder_.WaitFor(2));
  EXPECT_EQ(recorder_.Heard().back(), "data lesson-e2e-agora 0");
  EXPECT_TRUE(channel->GetJoinInfo().joined);
  // The student has to be in the channel before the first command goes out, or nobody would answer
  // it.
  EXPECT_EQ(Post(std::string("/_control/hub/students/") + kDemoStudent + "/lesson/sig",
                 R"({"channel":"lesson-e2e-agora"})")["code"]
                .asInt(),
            200);
  ObserverRemover remove_messages =
      AGSignallingChannelManager::GetInstance().RegChannelMessageCallback(
          [this](const std::string& channel_id, const std::string& account, uint32_t,
                 const std::string& text) {
            // Counts only what the student says in this lesson, so a message from another account
            // or channel cannot pass for an echo.
            if (channel_id == "lesson-e2e-agora" && account == kDemoStudent) {
              echoes_.Add(text);
            }
          });
  ExpectRoundTrips(channel);
  channel->LeaveChannel(nullptr);
  remove_messages();
  ObserverRemover remove_logout = login.RegLogoutCallback(
      [this](int code) { recorder_.Add("logout " + std::to_string(code)); });
  login.Logout();
  // Looks at the last entry instead of a count, so any result that comes before the logout does
  // not matter. The list already holds the login and the join, so back() has an element to return.
  EXPECT_TRUE(WaitUntil([this] { return recorder_.Heard().back() == "logout 0"; }));
  remove_logout();
  remove_login();
  agoraSdkSetHubAddress("", "");
}

TEST_F(DataChannelHubTest, CommandsInANeteaseConferenceReachTheStudentOnceInOrder) {
  nim::SDKConfig config;
  config.hub_address = HubUrl();
  config.ca_file = service_->caFile();
  // The hub address and CA file are passed in when the SDK starts, so the configuration has to be
  // complete before this call.
  ASSERT_TRUE(StartImSdkForTest(config));
  nim_comp::LoginManager* login = nim_comp::LoginManager::GetInstance();
  ObserverRemover remove_login = login->RegLoginObserver(
      [this](const int& code) { recorder_.Add("login " + std::to_string(code)); });
  login->SetAppKey(kTestAppKey);
  login->DoLogin(kDemoTeacher, Token());
  ASSERT_TRUE(recorder_.WaitFor(1));
  // Success is 200 for this login, whereas the signalling login reports 0.
  ASSERT_EQ(recorder_.Heard().back(), "login 200");

  auto channel = std::make_shared<NimDataChannel>(true);
  ChannelJoinInfo info;
  info.channel_id = "lesson-e2e-nim";
  channel->JoinChannel(info, recorder_.Data());
  ASSERT_TRUE(recorder_.WaitFor(2));
  EXPECT_EQ(recorder_.Heard().back(), "data lesson-e2e-nim 0");
  // Read only after the join was reported: the channel is joined by name, but from then on its id
  // is the session id, which the received data is matched against.
  const std::string session_id = channel->GetChannelId();
  const Json::Value joined =
      Post(std::string("/_control/hub/students/") + kDemoStudent + "/lesson/rts",
           R"({"name":"lesson-e2e-nim"})");
  EXPECT_EQ(joined["code"].asInt(), 200);
  // The service names the same session for the student, which shows that both sides are in one
  // conference.
  EXPECT_EQ(joined["session_id"].asString(), session_id);
  ObserverRemover remove_data = nim_comp::RtsManager::GetInstance()->RegRecDataCb(
      [this, session_id](const std::string& session, int, const std::string& uid,
                         const std::string& data) {
        // The session id is compared, not the lesson name, because that is what the data callback
        // passes.
        if (session == session_id && uid == kDemoStudent) {
          echoes_.Add(data);
        }
      });
  ExpectRoundTrips(channel);
  channel->LeaveChannel(nullptr);
  remove_data();
  ObserverRemover remove_logout = login->RegLogoutObserver(
      [this](const int& reason) { recorder_.Add("logout " + std::to_string(reason)); });
  login->DoLogout(false, 1);
  EXPECT_TRUE(WaitUntil([this] { return recorder_.Heard().back() == "logout 0"; }));
  remove_logout();
  remove_login();
  // The SDK is stopped last, after the logout was heard and the observers were removed.
  StopImSdkForTest();
}

}  // namespace
