#pragma once

#include "rtc/agora/ag_audio_device_manager.h"

// Microphones of the engine, with the microphone test whose volume indications
// reach AgDeviceCbManager.
class AGRecordingDeviceManager final : public AGAudioDeviceManager {
public:
  AGRecordingDeviceManager() : AGAudioDeviceManager(Direction::kRecording) {}

  void TestRecordingDevice(bool on);

private:
  bool testing_ = false;
};
