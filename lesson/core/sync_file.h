#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The lesson's synchronisation file: records of a 4-byte little-endian length
// (header included), 4 unread bytes and command text. Reading joins the texts
// with ";"; a damaged record ends the walk with a log line, keeping what came before.
// Each file is downloaded into a folder of its own under the classroom courseware
// folder, named by the request's time in milliseconds, and read once: the folder goes
// as soon as the file is read or refused.
class SyncFile {
public:
  static constexpr int64_t kMaxFileBytes = 64 * 1024 * 1024;
  static constexpr size_t kMaxRecords = 1000001;
  static constexpr size_t kHeaderBytes = 8;

  // The joined command text of the data; with a tag, only the records after the
  // last record marked "vexa-<tag>-" count.
  static std::string JoinRecords(const std::string& data, const std::string& tag);

  // The folder of one download, ending with a separator.
  static std::u16string DownloadFolder(uint64_t now_ms);
  // The downloaded file's bytes, or "" (with a log line) when it is missing or over the
  // bound; the download's folder is removed either way.
  static std::string TakeDownload(const std::string& path, const std::u16string& folder);
  // Removes the download folders that a run which did not end cleanly left behind. The
  // group class's board folders beside them, named by seconds, stay.
  static void RemoveLeftovers();
};
