#pragma once

#include "platform/agora_rtc/i_device_collection.h"

namespace agora {
namespace rtc {

// Speakers and microphones of the engine. Ids go in as text of at most 127 bytes.
class IAudioDeviceManager {
public:
  virtual IAudioDeviceCollection* enumeratePlaybackDevices() = 0;
  virtual IAudioDeviceCollection* enumerateRecordingDevices() = 0;
  virtual int setPlaybackDevice(const char* deviceId) = 0;
  virtual int getPlaybackDevice(char* deviceId) = 0;
  virtual int setPlaybackDeviceVolume(int volume) = 0;
  virtual int getPlaybackDeviceVolume(int* volume) = 0;
  virtual int setRecordingDevice(const char* deviceId) = 0;
  virtual int getRecordingDevice(char* deviceId) = 0;
  virtual int setRecordingDeviceVolume(int volume) = 0;
  virtual int getRecordingDeviceVolume(int* volume) = 0;
  virtual int startRecordingDeviceTest(int indicationInterval) = 0;
  virtual int stopRecordingDeviceTest() = 0;
  virtual void release() = 0;

protected:
  virtual ~IAudioDeviceManager() = default;
};

}  // namespace rtc
}  // namespace agora
