#pragma once

#include <optional>
#include <string>

// The id of a device as the engine takes it: UTF-8 in a zeroed 128-byte buffer,
// or nothing when it does not fit (logged).
std::optional<std::string> DeviceIdForEngine(const std::u16string& id);
