/*
 * Checks the exact engine calls made when the device manager changes mode, and how device lists,
 * selection, volume and the microphone test behave on scripted devices. A typical test resets to a
 * mode, asks for the device set, and compares the calls the driver has recorded. Taking the calls
 * empties the record, so each comparison covers what happened since the previous one. The manager
 * is a singleton, so the mode returns to none before and after each test.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/agora_rtc/agora_rtc_test_driver.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/rtc_start_up.h"

namespace {

using agora::rtc::DeviceKind;
using Calls = std::vector<std::string>;

// Must match the UTF-16 path given to InitEngine in SetUp, since the expected rtc.log_file call is
// built from it.
constexpr char kLogPath[] = "/tmp/vexa-agora-test/AgoraSDK.log";

class DeviceManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A reset to the mode already in force does nothing, so each test has to start from none for
    // its own reset to build an engine.
    Manager().ResetEngine(AgoraDeviceManager::kModeNone);
    // This engine is released at once. The call is here for the log path, which the engines built
    // later are expected to carry.
    AGVchatManager::GetInstance().InitEngine(u"/tmp/vexa-agora-test/AgoraSDK.log");
    AGRtcEngine::ReleaseInstance();
    Manager().SetAppId("dev-app");
    AgoraRtcTestDriver::Reset();
    // The lists come after the driver's Reset, which would drop them.
    AgoraRtcTestDriver::SetDevices(DeviceKind::kRecording,
                                   {{"Mic A", "mic-a"}, {"Mic B", "mic-b"}});
    AgoraRtcTestDriver::SetDevices(DeviceKind::kPlayback, {{"Speaker", "spk"}});
    AgoraRtcTestDriver::SetDevices(DeviceKind::kCamera, {});
  }
  void TearDown() override {
    Manager().ResetEngine(AgoraDeviceManager::kModeNone);
    AgoraRtcTestDriver::Reset();
  }

  static AgoraDeviceManager& Manager() { return AgoraDeviceManager::GetInstance(); }

  // The calls both modes share, in order. Only the channel profile differs: "0" for one-to-one and
  // "1" for group.
  static Calls EngineSetUp(const char* channel_profile) {
    return {"initialize(dev-app)",
            "setUInt(rtc.log_filter,15)",
            std::string("setString(rtc.log_file,") + kLogPath + ")",
            std::string("setChannelProfile(") + channel_profile + ")",
            "enableVideo()",
            "setInt(che.video.videoCaptureType,3)"};
  }
};

TEST_F(DeviceManagerTest, ResetBuildsTheEngineOfEachMode) {
  Calls one_to_one = EngineSetUp("0");
  one_to_one.push_back("setVideoProfile(36,false)");
  Manager().ResetEngine(AgoraDeviceManager::kModeOneToOne);
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), one_to_one);
  EXPECT_EQ(Manager().GetEngineMode(), AgoraDeviceManager::kModeOneToOne);
  EXPECT_NE(Manager().GetRtcEngine(), nullptr);

  // Asking for the current mode again must neither rebuild the engine nor send it a call.
  Manager().ResetEngine(AgoraDeviceManager::kModeOneToOne);
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{});

  const std::shared_ptr<AgoraDeviceSet> old_set = Manager().InitDeviceManagers();
  ASSERT_NE(old_set, nullptr);
  // Discards the calls made while the device set was created, so the list below starts with the
  // mode change.
  AgoraRtcTestDriver::TakeCalls();

  // The old engine is shut down completely before the new one is initialised: local video off,
  // preview stopped, then release. The group set-up follows, which is why one live engine is
  // expected afterwards.
  Calls group = {
      R"(setParameters({"rtc.video.capture":false,"che.video.local.capture":false,"che.video.local.render":false,"che.video.local.send":false}))",
      R"(setParameters({"rtc.video.mute_me":true,"che.video.local.send":false}))", "stopPreview()",
      "release(false)"};
  for (const std::string& call : EngineSetUp("1")) {
    group.push_back(call);
  }
  group.insert(
      group.end(),
      {"setAudioProfile(0,2)",
       R"(setParameters({"rtc.video.prefer_frame_rate":true,"che.video.prefer_frame_rate":true}))",
       "setBool(che.video.moreFecSchemeEnable,true)", "setVideoProfile(20,false)"});
  Manager().ResetEngine(AgoraDeviceManager::kModeGroup);
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), group);
  EXPECT_EQ(AgoraRtcTestDriver::LiveEngines(), 1);
  // The set belongs to the engine that was released, so a caller has to ask for a new one after a
  // mode change.
  EXPECT_EQ(Manager().GetDeviceSet(), nullptr);

  // A caller that still holds the old set finds it closed, not dangling.
  EXPECT_EQ(old_set->recording->GetDeviceCount(), 0);
  EXPECT_EQ(old_set->recording->GetCurrentDeviceId(), "");
  EXPECT_FALSE(old_set->playback->SetVolume(10));
  EXPECT_FALSE(old_set->video->SetDevice(u"cam"));

  Manager().ResetEngine(AgoraDeviceManager::kModeNone);
  // Only the release is expected here, without the video and preview calls that came when the
  // one-to-one engine ended.
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{"release(false)"});
  EXPECT_EQ(AgoraRtcTestDriver::LiveEngines(), 0);
  EXPECT_EQ(Manager().GetRtcEngine(), nullptr);
}

// Start-up hands the configured id to the device manager too, so the engine it
// rebuilds for a lesson is initialised with it rather than with none.
TEST_F(DeviceManagerTest, StartUpIdReachesTheEngineAResetBuilds) {
  // Clears the id stored in SetUp, so that "configured-app" can only have come through
  // SetAgoraAppId.
  Manager().SetAppId(std::string());
  SetAgoraAppId("configured-app");
  Manager().ResetEngine(AgoraDeviceManager::kModeOneToOne);
  const Calls calls = AgoraRtcTestDriver::TakeCalls();
  // Calling front() on an empty vector is undefined, so the test stops here if nothing was
  // recorded.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "initialize(configured-app)");
}

TEST_F(DeviceManagerTest, NoDeviceSetWithoutAMode) {
  EXPECT_EQ(Manager().InitDeviceManagers(), nullptr);
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{});
}

TEST_F(DeviceManagerTest, DeviceListsStayInBoundsAndFollowUnpluggedDevices) {
  Manager().ResetEngine(AgoraDeviceManager::kModeOneToOne);
  const std::shared_ptr<AgoraDeviceSet> set = Manager().InitDeviceManagers();
  ASSERT_NE(set, nullptr);
  AGRecordingDeviceManager& mics = *set->recording;

  ASSERT_EQ(mics.GetDeviceCount(), 2);
  // With two devices the valid indexes are 0 and 1. For 2 and -1 the call fails and must leave
  // both output strings as they were.
  std::string name = "untouched";
  std::string id = "untouched";
  EXPECT_FALSE(mics.GetDevice(2, name, id));
  EXPECT_FALSE(mics.GetDevice(-1, name, id));
  EXPECT_EQ(name, "untouched");
  EXPECT_EQ(id, "untouched");
  EXPECT_TRUE(mics.GetDevice(1, name, id));
  EXPECT_EQ(name, "Mic B");
  EXPECT_EQ(id, "mic-b");

  // No camera at all: empty answers, nothing fails.
  EXPECT_EQ(set->video->GetDeviceCount(), 0);
  EXPECT_EQ(set->video->GetCurrentDeviceId(), "");
  EXPECT_FALSE(set->video->SetDevice(u"cam-1"));

  EXPECT_TRUE(mics.SetDevice(u"mic-b"));
  EXPECT_EQ(mics.GetCurrentDeviceId(), "mic-b");
  // The count comes from the list taken earlier, whereas the current id follows the devices
  // present. After the unplug the count is still 2, but the current id is "mic-a", and choosing
  // "mic-b" fails although it is still listed. Refresh lists the devices again and returns 1.
  AgoraRtcTestDriver::Unplug(DeviceKind::kRecording, "mic-b");
  // The enumerated list is as it was; the device in use falls back to one present.
  EXPECT_EQ(mics.GetDeviceCount(), 2);
  EXPECT_EQ(mics.GetCurrentDeviceId(), "mic-a");
  EXPECT_FALSE(mics.SetDevice(u"mic-b"));
  EXPECT_EQ(mics.Refresh(), 1);

  AgoraRtcTestDriver::TakeCalls();
  // An id of 128 characters is refused before the engine is asked, so no call is recorded.
  EXPECT_FALSE(mics.SetDevice(std::u16string(128, u'm')));
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{});

  EXPECT_TRUE(set->playback->SetVolume(120));
  EXPECT_EQ(set->playback->GetVolume(), 120);
  // Read from the driver as well, to show that the value reached the playback device and was not
  // merely remembered by the manager.
  EXPECT_EQ(AgoraRtcTestDriver::Volume(DeviceKind::kPlayback), 120);
  EXPECT_FALSE(set->playback->SetVolume(256));
}

TEST_F(DeviceManagerTest, MicrophoneTestStartsAndStopsOnce) {
  Manager().ResetEngine(AgoraDeviceManager::kModeOneToOne);
  const std::shared_ptr<AgoraDeviceSet> set = Manager().InitDeviceManagers();
  ASSERT_NE(set, nullptr);
  AgoraRtcTestDriver::TakeCalls();
  // Starting twice sends one start, and stopping twice sends one stop. The volume indication is
  // configured before the test begins, with the same 300 in both calls.
  set->recording->TestRecordingDevice(true);
  set->recording->TestRecordingDevice(true);
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(),
            (Calls{R"(setObject(che.audio.volume_indication,{"interval":300,"smooth":3}))",
                   "startRecordingDeviceTest(300)"}));
  set->recording->TestRecordingDevice(false);
  set->recording->TestRecordingDevice(false);
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{"stopRecordingDeviceTest()"});
  // The interface used to set the volume parameters must have been released again by now.
  EXPECT_EQ(AgoraRtcTestDriver::LiveParameterInterfaces(), 0);
}

TEST_F(DeviceManagerTest, MachineDevicesComeFromQtMultimedia) {
  // Drops the scripted lists from SetUp, so the driver reports the devices of the machine itself.
  AgoraRtcTestDriver::Reset();
  Manager().ResetEngine(AgoraDeviceManager::kModeOneToOne);
  const std::shared_ptr<AgoraDeviceSet> set = Manager().InitDeviceManagers();
  ASSERT_NE(set, nullptr);
  // Whatever this machine has: every listed device reads back with a non-empty id.
  for (int i = 0; i < set->playback->GetDeviceCount(); ++i) {
    std::string name;
    std::string id;
    EXPECT_TRUE(set->playback->GetDevice(i, name, id));
    EXPECT_FALSE(id.empty());
  }
}

}  // namespace
