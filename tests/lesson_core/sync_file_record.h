#pragma once

#include <cstdint>
#include <limits>
#include <string>

// One synchronisation-file record around a text; length as given, or the true one.
constexpr int64_t kTrueLength = std::numeric_limits<int64_t>::min();

inline std::string SyncRecord(const std::string& text, int64_t length = kTrueLength) {
  const uint32_t value =
      static_cast<uint32_t>(length == kTrueLength ? static_cast<int64_t>(text.size() + 8) : length);
  std::string record(8, '\0');
  for (int i = 0; i < 4; ++i) {
    record[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  return record + text;
}
