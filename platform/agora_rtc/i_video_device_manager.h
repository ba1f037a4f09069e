/*
 * Interface for listing video devices and getting or setting one by id; users call release(), as
 * the destructor is protected.
 */
#pragma once

#include "platform/agora_rtc/i_device_collection.h"

namespace agora {
namespace rtc {

class IVideoDeviceManager {
public:
  virtual IVideoDeviceCollection* enumerateVideoDevices() = 0;
  virtual int setDevice(const char* deviceId) = 0;
  virtual int getDevice(char* deviceId) = 0;
  virtual void release() = 0;

protected:
  virtual ~IVideoDeviceManager() = default;
};

}  // namespace rtc
}  // namespace agora
