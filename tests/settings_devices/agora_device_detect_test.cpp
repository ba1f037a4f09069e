/*
 * Exercises the Agora device detector against a scripted engine driver, without real hardware. The
 * fixture puts the process-wide device manager, driver and saved paths into a known state, and
 * each test then begins a detector, calls it as a page or a lesson would, and ends it. Results are
 * read from three places: the detector's answers, the saved Agora paths, and the driver's own
 * state and call log. Levels take the opposite direction, from the callback manager to the
 * functions a test registered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/global_setting.h"
#include "platform/agora_rtc/agora_rtc_test_driver.h"
#include "rtc/agora/ag_device_cb_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "settings/agora_device_detect.h"
#include "tests/support/fresh_data_home.h"

namespace {

using agora::rtc::DeviceKind;
using Calls = std::vector<std::string>;

class AgoraDetectTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The manager is one instance for the whole process, so the mode and device set an earlier
    // test left must go before the engine is set up again.
    Manager().ResetEngine(AgoraDeviceManager::kModeNone);
    AGVchatManager::GetInstance().InitEngine(u"/tmp/vexa-settings-test/AgoraSDK.log");
    Manager().SetAppId("dev-app");
    AgoraRtcTestDriver::Reset();
    AgoraRtcTestDriver::SetDevices(DeviceKind::kRecording, {{"Mic A", "mic-a"}, {"Mic B", "mic-b"}});
    AgoraRtcTestDriver::SetDevices(DeviceKind::kPlayback, {{"Speaker", "spk"}});
    AgoraRtcTestDriver::SetDevices(DeviceKind::kCamera, {{"Cam", "cam-1"}, {"Cam 2", "cam-2"}});
    for (const char* key : {"agora_mic_path", "agora_audio_path", "agora_camera_path"}) {
      // Saved paths outlive a test. They are blanked so that a refused selection can be told from
      // a stored one by its path still being empty.
      GlobalSetting::GetInstance()->SetString(key, "");
    }
  }
  void TearDown() override {
    Manager().ResetEngine(AgoraDeviceManager::kModeNone);
    AgoraRtcTestDriver::Reset();
  }

  static AgoraDeviceManager& Manager() { return AgoraDeviceManager::GetInstance(); }

  // A settings-page detector with its device access up.
  static std::unique_ptr<AgoraDeviceDetect> PageDetector() {
    auto detector = std::make_unique<AgoraDeviceDetect>(kDetectSettingsPage);
    detector->BeginDetect();
    // Taking the log also empties it. What BeginDetect did is dropped here, so a test that
    // compares calls sees just those it caused itself.
    AgoraRtcTestDriver::TakeCalls();
    return detector;
  }
};

// Ownership of the device set: a settings-page detector makes one if none exists and releases it
// in EndDetect, while a set it finds is used and left alone. Lesson modes make none, even when
// there is none to use.
TEST_F(AgoraDetectTest, OnlyTheSettingsPageBringsUpAndReleasesTheDevicesItMade) {
  struct Case {
    int mode;
    bool set_before;
    bool made;
  };
  const Case cases[] = {
      {kDetectSettingsPage, false, true},
      {kDetectSettingsPage, true, false},
      {kDetectOneToOne, false, false},
      {kDetectGroupClass, false, false},
  };
  for (const Case& c : cases) {
    // The trace number packs both inputs: the last digit is 1 when a set existed beforehand, and
    // the digits before it are the mode.
    SCOPED_TRACE(c.mode * 10 + c.set_before);
    Manager().ResetEngine(AgoraDeviceManager::kModeNone);
    if (c.set_before) {
      Manager().ResetEngine(AgoraDeviceManager::kModeGroup);
      Manager().InitDeviceManagers();
    }
    // Holding the shared pointer keeps the earlier set alive, so a newly made set cannot reuse its
    // address and pass for the same one.
    const std::shared_ptr<AgoraDeviceSet> before = Manager().GetDeviceSet();
    AgoraDeviceDetect detector(c.mode);
    detector.BeginDetect();
    const bool made = Manager().GetDeviceSet() != nullptr && Manager().GetDeviceSet() != before;
    EXPECT_EQ(made, c.made);
    if (c.made) {
      EXPECT_EQ(Manager().GetEngineMode(), AgoraDeviceManager::kModeOneToOne);
    }
    detector.EndDetect();
    // What it made is gone; what it found stays.
    EXPECT_EQ(Manager().GetDeviceSet(), before);
  }
}

TEST_F(AgoraDetectTest, ListsCurrentDevicesAndSelectionFollowTheEngine) {
  // No device set exists here and a lesson detector makes none, so its list is empty and its
  // setters answer false instead of failing.
  AgoraDeviceDetect lesson(kDetectOneToOne);
  lesson.BeginDetect();
  EXPECT_TRUE(lesson.GetMicroDevices().empty());
  EXPECT_FALSE(lesson.SelectMicro({"Mic B", "mic-b"}));
  EXPECT_FALSE(lesson.SetMicroVolume(10));

  const std::unique_ptr<AgoraDeviceDetect> detector = PageDetector();
  // Before a list is kept, nothing is found.
  EXPECT_EQ(detector->GetCurrentMicro().id, "");
  const std::vector<DeviceInfo> micros = detector->GetMicroDevices();
  ASSERT_EQ(micros.size(), 2u);
  EXPECT_EQ(micros[1].name, "Mic B");
  EXPECT_EQ(micros[1].id, "mic-b");
  EXPECT_EQ(detector->GetCurrentMicro().id, "mic-a");

  // An empty id is refused before anything is stored, so the saved path is still blank on the next
  // line.
  EXPECT_FALSE(detector->SelectMicro({"Nameless", ""}));
  EXPECT_EQ(GetAgoraMicPath(), "");
  EXPECT_TRUE(detector->SelectMicro({"Mic B", "mic-b"}));
  EXPECT_EQ(GetAgoraMicPath(), "mic-b");
  EXPECT_EQ(detector->GetMicPath(), "mic-b");
  EXPECT_EQ(AgoraRtcTestDriver::CurrentDevice(DeviceKind::kRecording), "mic-b");
  const CurrentDevice current = detector->GetCurrentMicro();
  // The index is a position in the list kept by GetMicroDevices: mic-a is 0 and mic-b is 1.
  EXPECT_EQ(current.index, 1);
  EXPECT_EQ(current.id, "mic-b");

  // Called for its effect, not its result: GetCurrentCamera looks for the engine's device in the
  // list this call keeps.
  detector->GetCameraDevices();
  EXPECT_TRUE(detector->SelectCamera({"Cam 2", "cam-2"}));
  EXPECT_EQ(GetAgoraCameraPath(), "cam-2");
  EXPECT_EQ(detector->GetCurrentCamera().index, 1);
  EXPECT_TRUE(detector->SelectAudio({"Speaker", "spk"}));
  EXPECT_EQ(GetAgoraAudioPath(), "spk");

  // A device unplugged after the list was kept is not current any more.
  AgoraRtcTestDriver::Unplug(DeviceKind::kRecording, "mic-b");
  EXPECT_EQ(detector->GetCurrentMicro().id, "mic-a");
  detector->EndDetect();
}

TEST_F(AgoraDetectTest, OneMicrophoneTestRunsAcrossSelectionsUntilStopped) {
  const std::unique_ptr<AgoraDeviceDetect> detector = PageDetector();
  detector->GetMicroDevices();
  detector->SelectMicro({"Mic A", "mic-a"});
  detector->SelectMicro({"Mic B", "mic-b"});
  Calls tests;
  for (const std::string& call : AgoraRtcTestDriver::TakeCalls()) {
    // The pattern matches both starting and stopping the test. A detector that restarted it for
    // Mic B would leave extra entries here, not just a second start.
    if (call.find("RecordingDeviceTest") != std::string::npos) {
      tests.push_back(call);
    }
  }
  EXPECT_EQ(tests, Calls{"startRecordingDeviceTest(300)"});
  detector->StopMicroTest();
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{"stopRecordingDeviceTest()"});
  detector->EndDetect();
}

TEST_F(AgoraDetectTest, VolumesGoToTheEngineAndReadAsFullScale) {
  const std::unique_ptr<AgoraDeviceDetect> detector = PageDetector();
  EXPECT_FALSE(detector->SetMicroVolume(-1));
  EXPECT_FALSE(detector->SetAudioVolume(-1));
  EXPECT_TRUE(detector->SetMicroVolume(90));
  EXPECT_TRUE(detector->SetAudioVolume(80));
  EXPECT_EQ(AgoraRtcTestDriver::Volume(DeviceKind::kRecording), 90);
  EXPECT_EQ(AgoraRtcTestDriver::Volume(DeviceKind::kPlayback), 80);
  // Reading is not the reverse of setting: after 90 and 80 were set, both getters still answer
  // 255. Code that needs the chosen volume has to keep it itself.
  EXPECT_EQ(detector->GetMicroVolume(), 255);
  EXPECT_EQ(detector->GetAudioVolume(), 255);
  detector->EndDetect();
}

TEST_F(AgoraDetectTest, LevelsReachRegisteredFunctionsUntilStopOrDestruction) {
  // Declared before the detector and so destroyed after it, because the registered functions hold
  // a reference to this vector.
  std::vector<int> heard;
  auto detector = PageDetector();
  detector->SetMicroVolumeCallback([&heard](int level) { heard.push_back(level); });
  // A second registration adds to the first and does not replace it. Notify(42) therefore yields
  // 42 and then -42, in the order of registration.
  detector->SetMicroVolumeCallback([&heard](int level) { heard.push_back(-level); });
  AgDeviceCbManager::GetInstance().Notify(42);
  EXPECT_EQ(heard, (std::vector<int>{42, -42}));
  // One stop removes both functions, so the 7 that follows is not recorded and the count stays at
  // 2.
  detector->StopMicroTest();
  AgDeviceCbManager::GetInstance().Notify(7);
  EXPECT_EQ(heard.size(), 2u);

  detector->SetMicroVolumeCallback([&heard](int level) { heard.push_back(level); });
  detector->EndDetect();
  // By now the function registered after the stop must be gone as well, or Notify(9) would call it
  // for a detector that no longer exists.
  detector.reset();
  AgDeviceCbManager::GetInstance().Notify(9);
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
