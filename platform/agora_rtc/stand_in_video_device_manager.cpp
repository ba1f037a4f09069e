/*
 * Lists, selects and reports cameras through the shared device source, keeping no state of its
 * own.
 */
#include "platform/agora_rtc/stand_in_video_device_manager.h"

#include "platform/agora_rtc/rtc_device_text.h"
#include "platform/agora_rtc/rtc_engine_types.h"
#include "platform/agora_rtc/stand_in_device_collection.h"

namespace agora {
namespace rtc {

IVideoDeviceCollection* StandInVideoDeviceManager::enumerateVideoDevices() {
  // Each call makes a new collection that the caller must end with release(); it keeps its list
  // even if the devices change later.
  return new StandInDeviceCollection(DeviceKind::kCamera);
}

int StandInVideoDeviceManager::setDevice(const char* deviceId) {
  return SelectDevice(DeviceKind::kCamera, deviceId);
}

int StandInVideoDeviceManager::getDevice(char* deviceId) {
  if (deviceId == nullptr) {
    return -ERR_INVALID_ARGUMENT;
  }
  CopyDeviceText(RtcDeviceSource::Current(DeviceKind::kCamera), deviceId);
  return 0;
}

void StandInVideoDeviceManager::release() {}

}  // namespace rtc
}  // namespace agora
