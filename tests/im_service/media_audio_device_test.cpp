/*
 * Exercises the audio device table that MediaAudioDevice offers to the voice module, through its
 * function pointers and context as that module would. Playback is followed to the end callback,
 * which leaves its code in a global that the test polls. Capture is tried only where the machine
 * has no input device.
 */
#include <gtest/gtest.h>

#include <QAudioDeviceInfo>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <atomic>
#include <cstdlib>

#include "im/service/audio/media_audio_device.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::MediaAudioDevice;

// With VEXA_SOURCE_DIR unset, QDir takes the empty path as the working directory, and the sounds
// are looked up from there.
std::string DeviceSoundFile(const char* name) {
  return QDir(qEnvironmentVariable("VEXA_SOURCE_DIR"))
      .filePath(QString("res/audio/") + name)
      .toStdString();
}

// Zero stands for "not ended yet", so the wait below relies on kOk being another value.
std::atomic<int> g_ended_code{0};

void Ended(int code, const char*, const void*) { g_ended_code = code; }

// The voice module's device over Qt Multimedia, which plays files offscreen.
TEST(MediaAudioDeviceTest, PlaysAFileToItsEndAndRefusesAMissingOne) {
  const nim_audio_device* device = MediaAudioDevice::Instance()->Device();
  g_ended_code = 0;
  EXPECT_EQ(
      device->start_play(device->context, DeviceSoundFile("missing.aac").c_str(), &Ended, nullptr),
      MediaAudioDevice::kNoDevice);
  ASSERT_EQ(device->start_play(device->context, DeviceSoundFile("new_message.wav").c_str(), &Ended,
                               nullptr),
            MediaAudioDevice::kOk);
  ASSERT_TRUE(WaitUntil([] { return g_ended_code != 0; }));
  EXPECT_EQ(g_ended_code, MediaAudioDevice::kOk);
}

TEST(MediaAudioDeviceTest, CaptureNeedsAMicrophoneAndDevicesAreListedAsJson) {
  const nim_audio_device* device = MediaAudioDevice::Instance()->Device();
  char* names = device->capture_devices(device->context);
  const QJsonDocument list = QJsonDocument::fromJson(names);
  // The list comes as a C string that the caller must release with free; the JSON document does
  // not refer to it.
  std::free(names);
  ASSERT_TRUE(list.isArray());
  const int inputs = QAudioDeviceInfo::availableDevices(QAudio::AudioInput).size();
  EXPECT_EQ(list.array().size(), inputs);
  if (inputs == 0) {
    const std::string path = QDir::temp().filePath("vexa_no_mic.aac").toStdString();
    EXPECT_EQ(device->start_capture(device->context, path.c_str(), 180),
              MediaAudioDevice::kNoDevice);
  }
}

}  // namespace
