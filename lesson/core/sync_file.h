#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The lesson's synchronisation file: records of a 4-byte little-endian length
// (header included), 4 unread bytes and command text. Reading joins the texts
// with ";"; a damaged record ends the walk with a log line, keeping what came before.
class SyncFile {
public:
  static constexpr int64_t kMaxFileBytes = 64 * 1024 * 1024;
  static constexpr size_t kMaxRecords = 1000001;
  static constexpr size_t kHeaderBytes = 8;

  // The joined command text of the data; with a tag, only the records after the
  // last record marked "vexa-<tag>-" count.
  static std::string JoinRecords(const std::string& data, const std::string& tag);
};
