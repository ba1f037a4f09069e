/*
 * Drives ZegoDeviceDetect through the real bridge and device manager, with a test driver standing
 * for the SDK. The fixture logs in, gives the driver its device lists and clears the saved
 * choices; the tests then call the detector and look at its answers, the stored paths and the SDK
 * calls the driver recorded. Work is handed to task threads that run on a test clock, so a test
 * settles them before it checks results, and level polls happen when the clock is advanced by
 * hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "foundation/global_setting.h"
#include "foundation/task_post.h"
#include "platform/zego_sdk/zego_sdk_test_driver.h"
#include "rtc/zego_bridge_manager.h"
#include "rtc/zego_device_manager.h"
#include "settings/zego_device_detect.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "zego_bridge/zego_live_room_imp.h"

namespace {

using Calls = std::vector<std::string>;

// Initialised before main runs the tests, so both task threads are already on the test clock when
// the first fixture posts work to them.
const bool kZegoDetectThreads = StartTaskThreadsOnTestClock(TaskThreadBit(kThreadUiHelper) |
                                                            TaskThreadBit(kThreadMoreTaskHelper));
// One poll interval in microseconds, 100 ms; Poll moves the clock by exactly this much.
constexpr int64_t kZegoPollUs = 100000;

// The bridge over a live room of this process, as the lesson meets it.
class ZegoDetectTest : public ::testing::Test {
protected:
  void SetUp() override {
    ZegoSdkTestDriver::Reset();
    ZegoBridgeManager::GetInstance()->UseLiveRoom(&live_room_);
    ZegoBridgeManager::GetInstance()->Login("Teacher", "t1");
    ASSERT_TRUE(Settle());
    // Microphones and cameras are given in reverse id order, so a list that comes back as m1, m2
    // was really sorted. The default is m2 to make the current index differ from 0.
    ZegoSdkTestDriver::SetDevices(zego_sdk::kMicrophone, {{"m2", "Mic 2"}, {"m1", "Mic 1"}});
    ZegoSdkTestDriver::SetDevices(zego_sdk::kSpeaker, {{"s1", "扬声器"}});
    ZegoSdkTestDriver::SetDevices(zego_sdk::kCamera, {{"c2", "Cam 2"}, {"c1", "Cam 1"}});
    ZegoSdkTestDriver::SetDefaultDeviceId(zego_sdk::kMicrophone, "m2");
    // Saved choices live in a process-wide object, and one left by an earlier test would be taken
    // for the current device.
    for (const char* key : {"zego_mic_path", "zego_audio_path", "zego_camera_path"}) {
      GlobalSetting::GetInstance()->SetString(key, "");
    }
  }
  void TearDown() override {
    // Pending work may still use the live room, which is a member of this fixture, so it is run
    // off before the managers are reset and the bridge is shut down.
    ASSERT_TRUE(Settle());
    ZegoDeviceManager::GetInstance()->Reset();
    ZegoDeviceManager::GetInstance()->SetSoundLevelCallback(nullptr);
    ZegoBridgeManager::GetInstance()->UnInit();
    ZegoSdkTestDriver::Reset();
  }

  // Waits for the SDK driver first, for up to ten seconds, and then flushes the task threads, so
  // that what the SDK's callbacks posted there has run too.
  static bool Settle() {
    return ZegoSdkTestDriver::WaitIdle(std::chrono::seconds(10)) &&
           FlushTaskThread(kThreadUiHelper) && FlushTaskThread(kThreadMoreTaskHelper);
  }
  // The SDK calls since the last mark that start with the prefix.
  Calls Since(const std::string& prefix) {
    const Calls all = ZegoSdkTestDriver::Calls();
    Calls since;
    for (size_t index = mark_; index < all.size(); ++index) {
      // A match at position 0 means the call starts with the prefix; the empty prefix therefore
      // takes every call.
      if (all[index].rfind(prefix, 0) == 0) {
        since.push_back(all[index]);
      }
    }
    // The mark moves past all calls, including those the prefix left out, so a later Since cannot
    // find them any more. Calling Since("") and ignoring the result just sets the mark.
    mark_ = all.size();
    return since;
  }
  // Advances the task threads' clock by one poll and lets the poll run.
  static void Poll() {
    TaskThreadTestClock().Advance(kZegoPollUs);
    FlushTaskThread(kThreadMoreTaskHelper);
  }

  ZegoLiveRoomImp live_room_;
  size_t mark_ = 0;
};

TEST_F(ZegoDetectTest, ListsFollowTheIdOrderAndCurrentDevicesComeFromTheKeptLists) {
  ZegoDeviceDetect detector(kDetectOneToOne);
  // Nothing kept yet: nothing found.
  EXPECT_EQ(detector.GetCurrentMicro().id, "");
  EXPECT_EQ(detector.GetCurrentCamera().id, "");
  const std::vector<DeviceInfo> micros = detector.GetMicroDevices();
  ASSERT_EQ(micros.size(), 2u);
  EXPECT_EQ(micros[0].id, "m1");
  EXPECT_EQ(micros[1].name, "Mic 2");
  EXPECT_EQ(detector.GetAudioDevices()[0].name, "扬声器");
  const CurrentDevice micro = detector.GetCurrentMicro();
  // The default microphone m2 is second in the sorted list, hence index 1.
  EXPECT_EQ(micro.index, 1);
  EXPECT_EQ(micro.id, "m2");
  // No current camera yet: the first listed stands in.
  detector.GetCameraDevices();
  const CurrentDevice camera = detector.GetCurrentCamera();
  EXPECT_EQ(camera.index, 0);
  EXPECT_EQ(camera.id, "c1");
}

TEST_F(ZegoDetectTest, SelectionsStoreTheZegoKeysAndSwitchTheDevices) {
  ZegoDeviceDetect detector(kDetectOneToOne);
  detector.GetMicroDevices();
  detector.GetAudioDevices();
  detector.GetCameraDevices();
  Since("");
  // A device without an id is refused before anything reaches the SDK.
  EXPECT_FALSE(detector.SelectCamera({"Nameless", ""}));
  EXPECT_TRUE(Since("").empty());
  EXPECT_TRUE(detector.SelectMicro({"Mic 1", "m1"}));
  EXPECT_TRUE(detector.SelectAudio({"扬声器", "s1"}));
  EXPECT_TRUE(detector.SelectCamera({"Cam 2", "c2"}));
  EXPECT_EQ(GetZegoMicPath(), "m1");
  EXPECT_EQ(detector.GetAudioPath(), "s1");
  EXPECT_EQ(detector.GetCameraPath(), "c2");
  EXPECT_EQ(ZegoDeviceManager::GetInstance()->GetCurrentMicId(), "m1");
  EXPECT_EQ(detector.GetCurrentCamera().id, "c2");
  EXPECT_EQ(detector.GetCurrentCamera().index, 1);

  // Window 0 means there is nowhere to draw, so no view is set; window 7 is passed on as given.
  detector.StartCameraPreview(0);
  EXPECT_TRUE(Since("SetPreviewView").empty());
  detector.StartCameraPreview(7);
  EXPECT_EQ(Since("SetPreviewView("), Calls{"SetPreviewView(7, 0)"});
}

TEST_F(ZegoDetectTest, VolumesRefuseNegativesAndReachTheCurrentDevices) {
  ZegoDeviceDetect detector(kDetectOneToOne);
  detector.GetMicroDevices();
  detector.SelectMicro({"Mic 1", "m1"});
  EXPECT_FALSE(detector.SetMicroVolume(-3));
  EXPECT_TRUE(detector.SetMicroVolume(33));
  EXPECT_EQ(detector.GetMicroVolume(), 33);
}

TEST_F(ZegoDetectTest, EachLevelCallbackAddsAPollUntilTheMicrophoneTestStops) {
  ZegoSdkTestDriver::SetCaptureSoundLevel(12.75f);
  auto detector = std::make_unique<ZegoDeviceDetect>(kDetectOneToOne);
  detector->GetMicroDevices();
  detector->SelectMicro({"Mic 1", "m1"});
  // Atomic because the callback runs on a task thread while the test reads the counts on its own.
  std::atomic<int> heard{0};
  std::atomic<int> last{0};
  auto listen = [&](int level) {
    last = level;
    ++heard;
  };
  // Registering twice starts two polls, so one step of the clock is heard twice: 2 after the first
  // Poll and 4 after the second. The level 12.75 arrives cut to 12.
  detector->SetMicroVolumeCallback(listen);
  detector->SetMicroVolumeCallback(listen);
  ASSERT_TRUE(Settle());
  Poll();
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(last, 12);
  // Ending the detection leaves the polls running; stopping the test ends them.
  detector->EndDetect();
  Poll();
  EXPECT_EQ(heard, 4);
  detector->StopMicroTest();
  Poll();
  EXPECT_EQ(heard, 4);
  detector->SetMicroVolumeCallback(listen);
  ASSERT_TRUE(Settle());
  // Destroying the detector must end its poll as well, or the next step of the clock would call
  // into an object that is gone.
  detector.reset();
  Poll();
  EXPECT_EQ(heard, 4);
}

}  // namespace
