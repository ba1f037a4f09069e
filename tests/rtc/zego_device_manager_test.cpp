/*
 * Checks how the device manager chooses a speaker, microphone and camera, and when volume, sound
 * level and preview calls reach the SDK. Each test sets up the devices through the SDK test
 * driver, calls the manager and then compares its current ids with the SDK calls recorded since
 * Mark. The manager looks devices up in lists it has fetched, so whether a list was fetched before
 * a call decides several of the results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/zego_sdk/zego_sdk_test_driver.h"
#include "rtc/zego_device_manager.h"
#include "zego_test_room.h"

namespace {

using Calls = std::vector<std::string>;
using zego_sdk::Device;

class ZegoDeviceManagerTest : public ZegoTestRoom {
protected:
  void TearDown() override {
    // The manager is process-wide: forget this test's choices.
    devices_.Reset();
    // The sound level callback refers to a vector on a test's stack, so it must not stay set after
    // that test.
    devices_.SetSoundLevelCallback(nullptr);
    ZegoTestRoom::TearDown();
  }

  ZegoDeviceManager& devices_ = *ZegoDeviceManager::GetInstance();
};

// With "b" saved but only "a" and "c" listed, the default "c" is chosen. With the default "x"
// missing too, "a" wins although "c" was listed first: the first device is the first by id, not by
// the order the SDK gave.
TEST_F(ZegoDeviceManagerTest, ApplyDevicesFallsBackToTheDefaultThenTheFirstListed) {
  struct Case {
    const char* name;
    std::vector<Device> listed;
    std::string default_id;
    std::string saved;
    std::string chosen;
  };
  const Case cases[] = {
      {"saved device is listed", {{"a", "A"}, {"b", "B"}, {"c", "C"}}, "c", "b", "b"},
      {"saved device gone, default listed", {{"a", "A"}, {"c", "C"}}, "c", "b", "c"},
      {"saved and default gone", {{"c", "C"}, {"a", "A"}}, "x", "b", "a"},
      {"nothing listed", {}, "x", "b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the row before, so that a choice made there cannot pass for a result here.
    devices_.Reset();
    ZegoSdkTestDriver::SetDevices(zego_sdk::kSpeaker, c.listed);
    ZegoSdkTestDriver::SetDevices(zego_sdk::kMicrophone, c.listed);
    ZegoSdkTestDriver::SetDevices(zego_sdk::kCamera, c.listed);
    ZegoSdkTestDriver::SetDefaultDeviceId(zego_sdk::kSpeaker, c.default_id);
    ZegoSdkTestDriver::SetDefaultDeviceId(zego_sdk::kMicrophone, c.default_id);
    Mark();
    devices_.ApplyDevices(c.saved, c.saved, c.saved);
    EXPECT_EQ(devices_.GetCurrentSpeakerId(), c.chosen);
    EXPECT_EQ(devices_.GetCurrentMicId(), c.chosen);
    // One call is for the speaker and one for the microphone; with nothing listed there is none.
    EXPECT_EQ(SinceStartingWith("SetAudioDevice(").size(), c.chosen.empty() ? 0u : 2u);
    // Cameras have no default: the first listed stands in.
    const std::string camera = c.saved == c.chosen || c.listed.empty() ? c.chosen : "a";
    // The second row shows the difference: both audio devices fall back to the default "c", the
    // camera to "a".
    EXPECT_EQ(devices_.GetCurrentCameraId(), camera);
  }
}

TEST_F(ZegoDeviceManagerTest, EmptyIdsPickTheDefaultOrTheFirstCameraAndNeverAnUnlistedOne) {
  // With no devices set up, an empty id has nothing to stand for and the choice stays empty.
  devices_.SetCamera("");
  devices_.SetMic("");
  EXPECT_EQ(devices_.GetCurrentCameraId(), "");
  EXPECT_EQ(devices_.GetCurrentMicId(), "");

  ZegoSdkTestDriver::SetDevices(zego_sdk::kCamera, {{"cam2", "Two"}, {"cam1", "One"}});
  ZegoSdkTestDriver::SetDevices(zego_sdk::kMicrophone, {{"m1", "One"}, {"m2", "Two"}});
  ZegoSdkTestDriver::SetDefaultDeviceId(zego_sdk::kMicrophone, "m2");
  Mark();
  devices_.SetCamera("");
  devices_.SetMic("");
  devices_.SetMic("unlisted");
  // cam1 is picked although cam2 was listed first. On the audio side the unlisted id adds no
  // second call, and m2 stays chosen.
  EXPECT_EQ(SinceStartingWith("SetVideoDevice("), Calls{"SetVideoDevice(cam1, 0)"});
  EXPECT_EQ(SinceStartingWith("SetAudioDevice("), Calls{"SetAudioDevice(0, m2)"});
  EXPECT_EQ(devices_.GetCurrentMicId(), "m2");
}

TEST_F(ZegoDeviceManagerTest, VolumesNeedAListedDevice) {
  ZegoSdkTestDriver::SetDevices(zego_sdk::kMicrophone, {{"m1", "One"}});
  ZegoSdkTestDriver::SetDevices(zego_sdk::kSpeaker, {{"s2", "Two"}, {"s1", "One"}});
  Mark();
  // No microphone list fetched yet: nothing to choose from.
  EXPECT_EQ(devices_.GetMicVolume(), 0);
  // This value is dropped, not kept for later: the microphone still reads 80 once its list is
  // there.
  devices_.SetMicVolume(40);
  EXPECT_TRUE(Since().empty());

  // The speaker side fetches its list and takes the first one.
  devices_.SetSpeakerVolume(30);
  // The 30 set just before did not take hold. Only the same call repeated below, with s1 chosen,
  // changes the volume.
  EXPECT_EQ(devices_.GetSpeakerVolume(), 80);
  EXPECT_EQ(devices_.GetCurrentSpeakerId(), "s1");
  devices_.SetSpeakerVolume(30);
  EXPECT_EQ(devices_.GetSpeakerVolume(), 30);

  // Called for its effect: it fetches the list the volume calls look in. No SetMic is needed after
  // it.
  devices_.GetMicList();
  EXPECT_EQ(devices_.GetMicVolume(), 80);
  devices_.SetMicVolume(40);
  EXPECT_EQ(devices_.GetMicVolume(), 40);
}

TEST_F(ZegoDeviceManagerTest, SoundLevelGoesToTheCallbackOnlyForAListedMicrophone) {
  ZegoSdkTestDriver::SetCaptureSoundLevel(0.5f);
  std::vector<double> levels;
  devices_.SetSoundLevelCallback([&levels](double level) { levels.push_back(level); });
  Mark();
  devices_.ReportMicSoundLevel();
  EXPECT_TRUE(Since().empty());

  ZegoSdkTestDriver::SetDevices(zego_sdk::kMicrophone, {{"m1", "One"}});
  devices_.SetMic("m1");
  devices_.ReportMicSoundLevel();
  // Setting m1 before the list was fetched gives no level. After GetMicList and a second SetMic
  // the same report delivers 0.5.
  EXPECT_TRUE(levels.empty());
  devices_.GetMicList();
  devices_.SetMic("m1");
  devices_.ReportMicSoundLevel();
  EXPECT_EQ(levels, std::vector<double>{0.5});

  devices_.SetSoundLevelCallback(nullptr);
  Mark();
  devices_.ReportMicSoundLevel();
  // Without a callback the level is still read from the SDK but goes nowhere, so the vector keeps
  // its single entry.
  EXPECT_EQ(Since(), Calls{"GetCaptureSoundLevel()"});
  EXPECT_EQ(levels.size(), 1u);
}

// The whole call list is compared, so the order counts: a running preview is stopped first, and
// the camera and view are set before StartPreview. Stopping switches the camera off before it ends
// the preview.
TEST_F(ZegoDeviceManagerTest, CameraPreviewStartsAfterStoppingAndStopsWithTheCameraOff) {
  Mark();
  devices_.StartCameraPreview(5);
  devices_.StopCameraPreview();
  EXPECT_EQ(Since(), (Calls{"StopPreview(0)", "EnableCamera(true, 0)", "SetPreviewView(5, 0)",
                            "SetPreviewViewMode(1, 0)", "StartPreview(0)", "EnableCamera(false, 0)",
                            "StopPreview(0)"}));
}

// The driver still lists a speaker, so the empty answers come from the unloaded bridge and not
// from a lack of devices.
TEST_F(ZegoDeviceManagerTest, WithoutTheBridgeNothingIsListedOrChosen) {
  ZegoSdkTestDriver::SetDevices(zego_sdk::kSpeaker, {{"s1", "One"}});
  ZegoBridgeManager::GetInstance()->UnInit();
  devices_.ApplyDevices("s1", "m1", "c1");
  EXPECT_TRUE(devices_.GetSpeakerList().empty());
  EXPECT_EQ(devices_.GetSpeakerVolume(), 0);
  EXPECT_EQ(devices_.GetCurrentSpeakerId(), "");
}

}  // namespace
