/*
 * Exercises the NetEase device detector on top of the IM driver fixture, with device lists
 * scripted as JSON. Calls go from the detector through the process-wide VChatManager to the
 * driver, and the tests ask the driver which device is actually started. Selections are also
 * stored under the Agora keys, from which the detector's paths are read back. What EndDetect
 * closes depends on the mode: a settings page gives up all three devices, a one-to-one lesson
 * keeps its microphone and camera.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/global_setting.h"
#include "im/service/callback/vchat_callback.h"
#include "im/service/manager/vchat_manager.h"
#include "im_driver_fixture.h"
#include "platform/nim/nim_vchat.h"
#include "platform/nim/sdk/nim_test_driver.h"
#include "settings/nim_device_detect.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::VChatManager;

class NimDetectTest : public ImDriverTest {
protected:
  static void SetUpTestSuite() {
    // This static function hides the base class's one of the same name, so the base set-up has to
    // be called by hand, and before the voice part is initialised.
    ImDriverTest::SetUpTestSuite();
    ASSERT_TRUE(nim::VChat::Init(""));
    nim_comp::RegisterVChatCallbacks();
  }

  void SetUp() override {
    ImDriverTest::SetUp();
    NimTestDriver::SetDevices(VChatManager::kAudioIn,
                              R"([{"path":"mic-1","name":"Mic 1"},{"path":"mic-2","name":"Mic 2"}])");
    NimTestDriver::SetDevices(VChatManager::kAudioOut,
                              R"([{"path":"spk-1","name":"Speaker 1"},{"path":"spk-2","name":"Speaker 2"},{"path":"spk-3","name":"Speaker 3"}])");
    NimTestDriver::SetDevices(VChatManager::kVideo, R"([{"path":"cam-1","name":"Cam 1"}])");
    for (const char* key : {"agora_mic_path", "agora_audio_path", "agora_camera_path"}) {
      GlobalSetting::GetInstance()->SetString(key, "");
    }
    // The manager is process-wide: nothing selected before each test.
    for (int type = 0; type < VChatManager::kDeviceTypes; ++type) {
      // An empty path clears the choice. Otherwise a device selected in one test would be the
      // current one in the next.
      VChatManager::GetInstance()->SetDevicePath("", type);
    }
  }

  static std::string Started(int type) {
    std::string path;
    // The marker text keeps a device that is not started apart from one started with an empty
    // path.
    return NimTestDriver::IsDeviceStarted(type, &path) ? path : "(not started)";
  }

  static std::vector<std::string> Ids(const std::vector<DeviceInfo>& list) {
    std::vector<std::string> ids;
    for (const DeviceInfo& info : list) {
      ids.push_back(info.id);
    }
    return ids;
  }
};

TEST_F(NimDetectTest, SpeakersAndCamerasListReversedAndTheCurrentOneIsFoundById) {
  NimDeviceDetect detector(kDetectOneToOne);
  detector.BeginDetect();
  // Microphones keep the engine's order. Speakers come back reversed, so spk-1, spk-2, spk-3 are
  // listed as 3, 2, 1.
  EXPECT_EQ(Ids(detector.GetMicroDevices()), (std::vector<std::string>{"mic-1", "mic-2"}));
  const std::vector<DeviceInfo> speakers = detector.GetAudioDevices();
  EXPECT_EQ(Ids(speakers), (std::vector<std::string>{"spk-3", "spk-2", "spk-1"}));
  EXPECT_EQ(speakers[0].name, "Speaker 3");

  // The engine selects its first speaker, which is last in the reversed list.
  const CurrentDevice first = detector.GetCurrentAudio();
  EXPECT_EQ(first.id, "spk-1");
  // The index counts in the reversed list: the engine's first of three speakers stands at 3 - 1 -
  // 0 = 2.
  EXPECT_EQ(first.index, 2);
  ASSERT_TRUE(detector.SelectAudio({"Speaker 3", "spk-3"}));
  const CurrentDevice chosen = detector.GetCurrentAudio();
  EXPECT_EQ(chosen.index, 0);
  // A page uses the index on the list it was given, so both must follow the same order.
  EXPECT_EQ(speakers[chosen.index].id, chosen.id);
  detector.EndDetect();
}

TEST_F(NimDetectTest, SelectionsStoreTheAgoraKeysWhichThePathsReadBack) {
  NimDeviceDetect detector(kDetectSettingsPage);
  detector.BeginDetect();
  // An empty id is refused before any device is started, as the next line checks with the driver.
  EXPECT_FALSE(detector.SelectMicro({"Nameless", ""}));
  EXPECT_EQ(Started(VChatManager::kAudioIn), "(not started)");
  EXPECT_TRUE(detector.SelectMicro({"Mic 2", "mic-2"}));
  EXPECT_TRUE(detector.SelectAudio({"Speaker 2", "spk-2"}));
  EXPECT_TRUE(detector.SelectCamera({"Cam 1", "cam-1"}));
  EXPECT_EQ(GetAgoraMicPath(), "mic-2");
  EXPECT_EQ(detector.GetMicPath(), "mic-2");
  EXPECT_EQ(detector.GetAudioPath(), "spk-2");
  EXPECT_EQ(detector.GetCameraPath(), "cam-1");
  EXPECT_EQ(Started(VChatManager::kAudioIn), "mic-2");
  EXPECT_EQ(Started(VChatManager::kVideo), "cam-1");
  // Outside lessons only the page's speaker starts.
  EXPECT_EQ(Started(VChatManager::kAudioOut), "spk-2");
  detector.EndDetect();
  for (int type : {VChatManager::kAudioIn, VChatManager::kAudioOut, VChatManager::kVideo}) {
    EXPECT_EQ(Started(type), "(not started)") << type;
  }
}

TEST_F(NimDetectTest, EndingInALessonLeavesTheLessonsMicrophoneAndCamera) {
  VChatManager* vchat = VChatManager::GetInstance();
  constexpr uint32_t kLessonChannelBit = 1;
  // The lesson opens the microphone under its own channel bit. A device stays started as long as
  // some user still holds it.
  vchat->StartDevice(VChatManager::kAudioIn, "mic-1", kLessonChannelBit);
  NimDeviceDetect detector(kDetectOneToOne);
  detector.BeginDetect();
  // The selection switches the microphone that the lesson already has open, so mic-2 is the one
  // still running after EndDetect.
  detector.SelectMicro({"Mic 2", "mic-2"});
  detector.SelectAudio({"Speaker 1", "spk-1"});
  detector.SelectCamera({"Cam 1", "cam-1"});
  detector.EndDetect();
  EXPECT_EQ(Started(VChatManager::kAudioIn), "mic-2");
  EXPECT_EQ(Started(VChatManager::kVideo), "cam-1");
  // The speaker was started for the test alone, so ending closes it even in a lesson.
  EXPECT_EQ(Started(VChatManager::kAudioOut), "(not started)");
  // The test's own microphone closes once its user is gone.
  detector.StopMicroTest();
  // The test has given up its hold, but the lesson's bit keeps the microphone open. Only ending
  // that one, just below, closes it.
  EXPECT_EQ(Started(VChatManager::kAudioIn), "mic-2");
  vchat->EndDevice(VChatManager::kAudioIn, kLessonChannelBit, false);
  EXPECT_EQ(Started(VChatManager::kAudioIn), "(not started)");
  // EndDetect left the camera running, so it is stopped here. The manager is shared, and a started
  // device would carry over into the next test.
  detector.StopCameraPreview();
  detector.StopAudioDevice();
}

TEST_F(NimDetectTest, MicrophoneVolumeSetsCaptureAndPlaybackAndSpeakerVolumeIsTheSystems) {
  NimDeviceDetect detector(kDetectSettingsPage);
  detector.BeginDetect();
  EXPECT_FALSE(detector.SetMicroVolume(-1));
  EXPECT_FALSE(detector.SetAudioVolume(-1));
  EXPECT_TRUE(detector.SetMicroVolume(140));
  EXPECT_EQ(detector.GetMicroVolume(), 140);
  // The speaker was never set, yet it reads 140 too: the microphone setter changes the playback
  // volume along with the capture volume.
  EXPECT_EQ(detector.GetAudioVolume(), 140);
  // Only the answer is checked here. The getter is not read again, since this setting goes to the
  // system's volume and not to the engine's.
  EXPECT_TRUE(detector.SetAudioVolume(150));
  detector.EndDetect();
}

}  // namespace
