#pragma once

#include <string>

#include "platform/agora_rtc/i_audio_device_manager.h"
#include "platform/agora_rtc/i_rtc_engine.h"
#include "rtc/agora/ag_device_list.h"

// What the playback and recording wrappers share over the engine's audio device
// manager: selection, current device and volume of one direction. Without a
// device manager every call answers empty, 0 or false.
class AGAudioDeviceManager : public AGDeviceList {
public:
  bool Create(agora::rtc::IRtcEngine* engine);
  std::string GetCurrentDeviceId();
  // The id must fit 127 UTF-8 bytes; a longer one is refused.
  bool SetDevice(const std::u16string& id);
  int GetVolume();
  bool SetVolume(int volume);
  // Drops the device manager without releasing it: it belongs to the engine.
  void Close();

protected:
  enum class Direction { kPlayback, kRecording };
  explicit AGAudioDeviceManager(Direction direction) : direction_(direction) {}

  agora::rtc::IAudioDeviceManager* DeviceManager() const { return manager_; }

private:
  agora::rtc::IAudioDeviceCollection* Enumerate() override;

  Direction direction_;
  agora::rtc::IAudioDeviceManager* manager_ = nullptr;
};
