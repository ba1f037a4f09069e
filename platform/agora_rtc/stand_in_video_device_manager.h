#pragma once

#include "platform/agora_rtc/i_video_device_manager.h"

namespace agora {
namespace rtc {

// Cameras from the device source.
class StandInVideoDeviceManager final : public IVideoDeviceManager {
public:
  IVideoDeviceCollection* enumerateVideoDevices() override;
  int setDevice(const char* deviceId) override;
  int getDevice(char* deviceId) override;
  // Owned by its engine, which deletes it on release: this does nothing.
  void release() override;
};

}  // namespace rtc
}  // namespace agora
