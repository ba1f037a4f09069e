#pragma once

#include <vector>

#include "platform/zego_sdk/zego_sdk_records.h"

namespace zego_sdk {

// The machine's microphones, speakers or cameras as Qt Multimedia sees them.
std::vector<Device> SystemDevices(DeviceKind kind);

}  // namespace zego_sdk
