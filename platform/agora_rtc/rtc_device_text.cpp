/*
 * Carries device texts between std::string and the engine's C-style calls: texts go out through
 * fixed buffers, and ids come in as pointers that may be null and are matched against the devices
 * present.
 */
#include "platform/agora_rtc/rtc_device_text.h"

#include <algorithm>
#include <cstring>

#include "platform/agora_rtc/rtc_call_log.h"
#include "platform/agora_rtc/rtc_engine_types.h"

namespace agora {
namespace rtc {
namespace {

constexpr size_t kMaxIdInputBytes = 127;

}  // namespace

void CopyDeviceText(const std::string& text, char* buffer) {
  // Copies at most 511 bytes to leave room for the NUL, so a 600-byte text loses its last 89.
  const size_t length = std::min(text.size(), static_cast<size_t>(MAX_DEVICE_ID_LENGTH - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

int SelectDevice(DeviceKind kind, const char* device_id) {
  const std::string id = device_id == nullptr ? std::string() : std::string(device_id);
  // Recorded before the checks, so a refused id is logged too; a nonzero scripted result leaves
  // the selection unchanged.
  const int scripted = RtcCallLog::Record(std::string("select") + DeviceKindName(kind), id);
  if (scripted != 0) {
    return scripted;
  }
  if (id.size() > kMaxIdInputBytes) {
    return -ERR_INVALID_ARGUMENT;
  }
  return RtcDeviceSource::Select(kind, id) ? 0 : -ERR_INVALID_ARGUMENT;
}

const char* DeviceKindName(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::kPlayback:
      return "Playback";
    case DeviceKind::kRecording:
      return "Recording";
    case DeviceKind::kCamera:
      return "Camera";
  }
  return "";
}

}  // namespace rtc
}  // namespace agora
