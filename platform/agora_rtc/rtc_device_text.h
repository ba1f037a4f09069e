#pragma once

#include <string>

#include "platform/agora_rtc/rtc_device_source.h"

namespace agora {
namespace rtc {

// Writes the text into a MAX_DEVICE_ID_LENGTH buffer, cut to fit, NUL-terminated.
void CopyDeviceText(const std::string& text, char* buffer);
// Selects a device by an id of at most 127 bytes; 0, or the engine's error code
// (negative) for an id that is too long or names no device present.
int SelectDevice(DeviceKind kind, const char* device_id);
const char* DeviceKindName(DeviceKind kind);

}  // namespace rtc
}  // namespace agora
