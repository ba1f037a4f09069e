#pragma once

#include <vector>

#include "platform/agora_rtc/i_device_collection.h"
#include "platform/agora_rtc/rtc_device_source.h"

namespace agora {
namespace rtc {

// One enumeration of a kind of device: the list as it was then, like the
// vendor's collections; selection goes to the live device list.
class StandInDeviceCollection final : public IDeviceCollection {
public:
  explicit StandInDeviceCollection(DeviceKind kind);

  int getCount() override;
  int getDevice(int index, char* deviceName, char* deviceId) override;
  int setDevice(const char* deviceId) override;
  void release() override;

private:
  ~StandInDeviceCollection() override = default;

  DeviceKind kind_;
  std::vector<DeviceInfo> devices_;
};

}  // namespace rtc
}  // namespace agora
