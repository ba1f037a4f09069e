#include "lesson/core/sync_file.h"

#include <cstring>

#include "foundation/class_online_log_line.h"
#include "foundation/log_levels.h"

namespace {

int64_t RecordLength(const std::string& data, size_t at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + at);
  const uint32_t length = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                          (static_cast<uint32_t>(bytes[2]) << 16) |
                          (static_cast<uint32_t>(bytes[3]) << 24);
  return static_cast<int32_t>(length);
}

// The record's length when a whole record starts at `at`, else 0.
size_t WholeRecordAt(const std::string& data, size_t at) {
  if (data.size() - at < SyncFile::kHeaderBytes) {
    return 0;
  }
  const int64_t length = RecordLength(data, at);
  if (length < static_cast<int64_t>(SyncFile::kHeaderBytes) ||
      length > static_cast<int64_t>(data.size() - at)) {
    return 0;
  }
  return static_cast<size_t>(length);
}

void LogDamage(const std::string& data, size_t at) {
  const char* rest = data.data() + at;
  const size_t text = strnlen(rest, data.size() - at);
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassManager::AnalyzeServerData error:: {0}")
      .AppendText(std::string(rest, text));
}

}  // namespace

std::string SyncFile::JoinRecords(const std::string& data, const std::string& tag) {
  size_t at = 0;
  if (!tag.empty()) {
    const size_t marker = data.rfind("vexa-" + tag + "-");
    if (marker != std::string::npos && marker >= kHeaderBytes) {
      at = marker - kHeaderBytes;
      const size_t length = WholeRecordAt(data, at);
      if (length == 0) {
        LogDamage(data, at);
        return std::string();
      }
      at += length;
    }
  }
  std::string joined;
  for (size_t records = 0; at < data.size() && records < kMaxRecords; ++records) {
    const size_t length = WholeRecordAt(data, at);
    if (length == 0) {
      LogDamage(data, at);
      break;
    }
    joined.append(data, at + kHeaderBytes, length - kHeaderBytes);
    joined.push_back(';');
    at += length;
  }
  return joined;
}
