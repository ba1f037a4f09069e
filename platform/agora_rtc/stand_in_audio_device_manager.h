#pragma once

#include "platform/agora_rtc/i_audio_device_manager.h"

namespace agora {
namespace rtc {

// Speakers and microphones from the device source; every call is recorded.
class StandInAudioDeviceManager final : public IAudioDeviceManager {
public:
  IAudioDeviceCollection* enumeratePlaybackDevices() override;
  IAudioDeviceCollection* enumerateRecordingDevices() override;
  int setPlaybackDevice(const char* deviceId) override;
  int getPlaybackDevice(char* deviceId) override;
  int setPlaybackDeviceVolume(int volume) override;
  int getPlaybackDeviceVolume(int* volume) override;
  int setRecordingDevice(const char* deviceId) override;
  int getRecordingDevice(char* deviceId) override;
  int setRecordingDeviceVolume(int volume) override;
  int getRecordingDeviceVolume(int* volume) override;
  int startRecordingDeviceTest(int indicationInterval) override;
  int stopRecordingDeviceTest() override;
  // Owned by its engine, which deletes it on release: this does nothing.
  void release() override;
};

}  // namespace rtc
}  // namespace agora
