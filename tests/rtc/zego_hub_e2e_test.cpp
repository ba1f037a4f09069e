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
TEST(ZegoHubEndToEndTest, TheTeacherPublishesAndPlaysASimulatedStudentsStream) {
  DevServiceProcess service;
  ASSERT_TRUE(service.started());
  DevServiceControl control(service);
  // The teacher signed in: the hub admits the SDK's user only while that stands.
  ASSERT_FALSE(control.HubToken(kDemoTeacher).empty());
  AppConfigFile app_config;
  ASSERT_EQ(app_config.Load(QString::fromStdString(DevServiceProcess::ClientConfigPath())),
            AppConfigFile::Status::kOk);

  ZegoSdkTestDriver::Reset();
  BaseThreadManager threads;
  threads.StartThreads(TaskThreadBit(kThreadUiHelper));
  // As start-up names the hub; the bridge carries only the application's id and sign.
  SetMediaHubs("wss://localhost:" + std::to_string(service.port()) + "/hub", service.caFile());
  ZegoLiveRoomImp live_room;
  ZegoBridgeManager::GetInstance()->UseLiveRoom(&live_room);
  ConfigureZegoBridge(app_config.GetValues().zego_app_id, app_config.GetValues().zego_app_sign,
                      u"");
  ZegoBridgeManager::GetInstance()->Login("Teacher", kDemoTeacher);

  ZegoRoomManager& rooms = *ZegoRoomManager::GetInstance();
  ZegoRoomConfig config;
  config.anchor = true;
  config.first_stream_id = "teacher-cam";
  config.mixed_stream_id = "lesson-mix";
  rooms.SetRoomConfig(config);
  rooms.SetRemoteView(kHubRemoteView);
  auto login = std::make_shared<std::promise<int>>();
  rooms.SetLoginResultCallback([login](int code) { login->set_value(code); });
  ASSERT_TRUE(rooms.LoginRoom(kRoom, "Lesson"));
  auto login_code = login->get_future();
  ASSERT_EQ(login_code.wait_for(kTestDeadline), std::future_status::ready);
  EXPECT_EQ(login_code.get(), 0);

  rooms.StartPublish();
  ASSERT_TRUE(
      WaitUntil([&rooms] { return rooms.MixList() == std::vector<std::string>{"teacher-cam"}; }));

  long status = 0;
  const Json::Value joined = Parse(
      control.Post(std::string("/_control/hub/zego/rooms/") + kRoom + "/students/" + kDemoStudent,
                   "{}", &status));
  ASSERT_EQ(status, 200);
  const std::string student_stream = joined["stream_id"].asString();
  ASSERT_TRUE(WaitUntil([&student_stream] { return Playing(student_stream); }));
  ASSERT_TRUE(WaitUntil([&rooms, &student_stream] {
    return rooms.MixList() == std::vector<std::string>{"teacher-cam", student_stream};
  }));

  // The hub saw what the teacher published and mixed.
  ASSERT_TRUE(WaitUntil([&] {
    const Json::Value room = Parse(control.Get("/_control/hub/zego/state"))[kRoom];
    const Json::Value mix = room["mixes"]["lesson-mix"];
    return mix.size() == 2 && mix[1].asString() == student_stream && room["streams"].size() == 2;
  }));

  rooms.LeaveRoom();
  ZegoBridgeManager::GetInstance()->UnInit();
  threads.StopAllThreads();
  ZegoSdkTestDriver::Reset();
  qunsetenv(hub::kZegoHubAddressVariable);
  qunsetenv(hub::kZegoHubCaFileVariable);
}

}  // namespace
