#pragma once

namespace agora {
namespace rtc {

// A list of devices as it was when enumerated; names and ids are written into
// buffers of MAX_DEVICE_ID_LENGTH bytes. Audio and video lists share it.
class IDeviceCollection {
public:
  virtual int getCount() = 0;
  virtual int getDevice(int index, char* deviceName, char* deviceId) = 0;
  virtual int setDevice(const char* deviceId) = 0;
  virtual void release() = 0;

protected:
  virtual ~IDeviceCollection() = default;
};

using IAudioDeviceCollection = IDeviceCollection;
using IVideoDeviceCollection = IDeviceCollection;

}  // namespace rtc
}  // namespace agora
