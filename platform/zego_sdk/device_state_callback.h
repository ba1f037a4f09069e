#pragma once

#include "platform/zego_sdk/zego_av_defines.h"

namespace ZEGO {
namespace AV {

// Devices coming and going.
class IZegoDeviceStateCallback {
public:
  virtual void OnAudioDeviceStateChanged(AudioDeviceType /*type*/, DeviceInfo* /*device*/,
                                         DeviceState /*state*/) {}
  virtual void OnVideoDeviceStateChanged(DeviceInfo* device, DeviceState state) = 0;
  virtual ~IZegoDeviceStateCallback() = default;
};

}  // namespace AV
}  // namespace ZEGO
