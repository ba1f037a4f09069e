/*
 * Presents one kind of device as an indexed list copied from the device source at construction,
 * with choices forwarded to SelectDevice.
 */
#include "platform/agora_rtc/stand_in_device_collection.h"

#include "platform/agora_rtc/rtc_device_text.h"
#include "platform/agora_rtc/rtc_engine_types.h"

namespace agora {
namespace rtc {

StandInDeviceCollection::StandInDeviceCollection(DeviceKind kind)
    : kind_(kind), devices_(RtcDeviceSource::List(kind)) {}

int StandInDeviceCollection::getCount() { return static_cast<int>(devices_.size()); }

int StandInDeviceCollection::getDevice(int index, char* deviceName, char* deviceId) {
  // On refusal neither buffer is touched; with two devices, indexes 0 and 1 pass and 2 is refused.
  if (index < 0 || index >= getCount() || deviceName == nullptr || deviceId == nullptr) {
    return -ERR_INVALID_ARGUMENT;
  }
  const DeviceInfo& device = devices_[static_cast<size_t>(index)];
  CopyDeviceText(device.name, deviceName);
  CopyDeviceText(device.id, deviceId);
  return 0;
}

int StandInDeviceCollection::setDevice(const char* deviceId) {
  return SelectDevice(kind_, deviceId);
}

// The destructor is private, so instances must come from new and end here.
void StandInDeviceCollection::release() { delete this; }

}  // namespace rtc
}  // namespace agora
