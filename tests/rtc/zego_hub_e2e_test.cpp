#include <QCoreApplication>
#include <QVariant>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "foundation/app_config_file.h"
#include "foundation/base_thread_manager.h"
#include "platform/hub_link/hub_environment.h"
#include "platform/zego_sdk/zego_live_room.h"
#include "platform/zego_sdk/zego_sdk_test_driver.h"
#include "rtc/controller/zego_room_manager.h"
#include "rtc/rtc_start_up.h"
#include "rtc/zego_bridge_manager.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"
#include "zego_bridge/zego_live_room_imp.h"
#include "tests/support/demo_data.h"

namespace {

const char kRoom[] = "lesson-zego-1";
constexpr ZegoWindowHandle kHubRemoteView = 9;
// How many tokens the hub keeps per account: one more ends the oldest.
constexpr int kHubTokensKept = 8;

Json::Value Parse(const std::string& text) {
  Json::Value value;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
  return value;
}

bool Playing(const std::string& stream_id) {
  const auto playing = ZegoSdkTestDriver::State().playing;
  return std::find(playing.begin(), playing.end(), stream_id) != playing.end();
}

// The teacher's side through the bridge and its managers, the other party a
// simulated student of the development service's hub.
class ZegoHubEndToEndTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(service_.started());
    control_ = std::make_unique<DevServiceControl>(service_);
    // The teacher signed in: the SDK presents her sign-in's token.
    const std::string token = control_->HubToken(kDemoTeacher);
    ASSERT_FALSE(token.empty());
    AppConfigFile app_config;
    ASSERT_EQ(app_config.Load(QString::fromStdString(DevServiceProcess::ClientConfigPath())),
              AppConfigFile::Status::kOk);

    ZegoSdkTestDriver::Reset();
    threads_.StartThreads(TaskThreadBit(kThreadUiHelper));
    // As start-up names the hub and a ZEGO log-in its token; the bridge carries only the
    // application's id and sign.
    SetMediaHubs("wss://localhost:" + std::to_string(service_.port()) + "/hub", service_.caFile());
    SetZegoHubToken(token);
    ZegoBridgeManager::GetInstance()->UseLiveRoom(&live_room_);
    ConfigureZegoBridge(app_config.GetValues().zego_app_id, app_config.GetValues().zego_app_sign,
                        u"");
    ZegoBridgeManager::GetInstance()->Login("Teacher", kDemoTeacher);
  }

  void TearDown() override {
    Rooms().LeaveRoom();
    ZegoBridgeManager::GetInstance()->UnInit();
    threads_.StopAllThreads();
    ZegoSdkTestDriver::Reset();
    qunsetenv(hub::kZegoHubAddressVariable);
    qunsetenv(hub::kZegoHubCaFileVariable);
    qApp->setProperty(hub::kZegoHubTokenProperty, QVariant());
  }

  static ZegoRoomManager& Rooms() { return *ZegoRoomManager::GetInstance(); }

  // The room login's result code, or -1 when none came.
  static int LoginRoom() {
    auto login = std::make_shared<std::promise<int>>();
    Rooms().SetLoginResultCallback([login](int code) { login->set_value(code); });
    if (!Rooms().LoginRoom(kRoom, "Lesson")) {
      return -1;
    }
    auto code = login->get_future();
    return code.wait_for(kTestDeadline) == std::future_status::ready ? code.get() : -1;
  }

  Json::Value RoomState() const { return Parse(control_->Get("/_control/hub/zego/state"))[kRoom]; }

  DevServiceProcess service_;
  std::unique_ptr<DevServiceControl> control_;
  BaseThreadManager threads_;
  ZegoLiveRoomImp live_room_;
};

TEST_F(ZegoHubEndToEndTest, TheTeacherPublishesAndPlaysASimulatedStudentsStream) {
  ZegoRoomManager& rooms = Rooms();
  ZegoRoomConfig config;
  config.anchor = true;
  config.first_stream_id = "teacher-cam";
  config.mixed_stream_id = "lesson-mix";
  rooms.SetRoomConfig(config);
  rooms.SetRemoteView(kHubRemoteView);
  ASSERT_EQ(LoginRoom(), 0);

  rooms.StartPublish();
  ASSERT_TRUE(
      WaitUntil([&rooms] { return rooms.MixList() == std::vector<std::string>{"teacher-cam"}; }));

  long status = 0;
  const Json::Value joined = Parse(
      control_->Post(std::string("/_control/hub/zego/rooms/") + kRoom + "/students/" + kDemoStudent,
                     "{}", &status));
  ASSERT_EQ(status, 200);
  const std::string student_stream = joined["stream_id"].asString();
  ASSERT_TRUE(WaitUntil([&student_stream] { return Playing(student_stream); }));
  ASSERT_TRUE(WaitUntil([&rooms, &student_stream] {
    return rooms.MixList() == std::vector<std::string>{"teacher-cam", student_stream};
  }));

  // The hub saw what the teacher published and mixed.
  ASSERT_TRUE(WaitUntil([&] {
    const Json::Value room = RoomState();
    const Json::Value mix = room["mixes"]["lesson-mix"];
    return mix.size() == 2 && mix[1].asString() == student_stream && room["streams"].size() == 2;
  }));
}

// The hub closes the SDK's connection once its token has ended; the next room login
// meets the hub again, with the token of the teacher's next sign-in.
TEST_F(ZegoHubEndToEndTest, AfterItsTokenEndedTheSdkMeetsTheHubWithTheNextOne) {
  ASSERT_EQ(LoginRoom(), 0);
  ASSERT_EQ(RoomState()["members"].size(), 1U);
  // Newer tokens of the account end the first, as a sign-in elsewhere would.
  std::string next;
  for (int i = 0; i < kHubTokensKept; ++i) {
    next = control_->HubToken(kDemoTeacher);
  }
  ASSERT_TRUE(WaitUntil([this] { return RoomState().isNull(); }));

  SetZegoHubToken(next);
  ASSERT_EQ(LoginRoom(), 0);
  EXPECT_EQ(RoomState()["members"][0]["account"].asString(), kDemoTeacher);
}

}  // namespace
