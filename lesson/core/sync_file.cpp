/*
 * Turns a downloaded synchronisation file into command text and clears its folders from disk.
 * TakeDownload yields the raw bytes and drops the folder; JoinRecords walks such bytes record by
 * record, with WholeRecordAt checking each length before any text is copied. DownloadFolder and
 * RemoveLeftovers hang together by name: the digits one writes are what the other recognises.
 */
#include "lesson/core/sync_file.h"

#include <QDir>

#include <cstring>

#include "foundation/class_online_log_line.h"
#include "foundation/file_util.h"
#include "foundation/log_levels.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"

namespace {

// Needs four readable bytes at the offset. They are read as unsigned so that values above 127 are
// not sign-extended: 0C 01 00 00 gives 12 + 256 = 268. The signed cast turns a length with the top
// bit set negative, which the minimum check then refuses.
int64_t RecordLength(const std::string& data, size_t at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + at);
  const uint32_t length = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                          (static_cast<uint32_t>(bytes[2]) << 16) |
                          (static_cast<uint32_t>(bytes[3]) << 24);
  return static_cast<int32_t>(length);
}

// The record's length when a whole record starts at `at`, else 0.
size_t WholeRecordAt(const std::string& data, size_t at) {
  // The subtraction cannot wrap as long as the offset is not past the end, which JoinRecords
  // ensures.
  if (data.size() - at < SyncFile::kHeaderBytes) {
    return 0;
  }
  const int64_t length = RecordLength(data, at);
  // A length below the header size would stall the walk at 0 and wrap the text length otherwise;
  // exactly 8 is a valid record with empty text.
  if (length < static_cast<int64_t>(SyncFile::kHeaderBytes) ||
      length > static_cast<int64_t>(data.size() - at)) {
    return 0;
  }
  return static_cast<size_t>(length);
}

// Milliseconds since 1970 have had 13 digits since 2001; the board folders' seconds
// will have 10 for centuries yet.
constexpr size_t kMinDownloadFolderDigits = 13;

// Accepts names of digits alone, 13 or more: "1700000000000" passes, "1700000000" with its 10
// digits does not.
bool IsDownloadFolderName(const std::u16string& name) {
  if (name.size() < kMinDownloadFolderDigits) {
    return false;
  }
  for (char16_t c : name) {
    if (c < u'0' || c > u'9') {
      return false;
    }
  }
  return true;
}

// The logged text starts at the record's header and stops at the first zero byte or the end of the
// data, whichever comes first.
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
    // The marker is taken to open its record's text, so the header lies 8 bytes before it. A
    // marker at 120 means a record at 112; with length 40 the walk starts at 152, past the marked
    // record. When the tag is not found, or no header fits before it, all the data is read.
    const size_t marker = data.rfind("vexa-" + tag + "-");
    if (marker != std::string::npos && marker >= kHeaderBytes) {
      at = marker - kHeaderBytes;
      const size_t length = WholeRecordAt(data, at);
      // Without a valid length the start of the next record is unknown, so nothing is returned.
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
    // The checked length keeps this subtraction from wrapping. A record of length 20 adds 12 bytes
    // of text and a ";".
    joined.append(data, at + kHeaderBytes, length - kHeaderBytes);
    joined.push_back(';');
    at += length;
  }
  return joined;
}

std::u16string SyncFile::DownloadFolder(uint64_t now_ms) {
  return GetClassroomCoursewareDir() + Int64ToStringW(static_cast<int64_t>(now_ms)) + u"/";
}

std::string SyncFile::TakeDownload(const std::string& path, const std::u16string& folder) {
  const std::u16string file = UTF8ToUTF16(path);
  std::string data;
  if (!path.empty() && FilePathExists(file, false)) {
    // The size is checked before reading, so an oversized file never gets loaded; one of exactly
    // the bound is still read.
    if (GetFileSize64(file) > kMaxFileBytes) {
      LOG_LINE(LV_WAR, u"synchronisation file over the bound, not read");
    } else {
      ReadFileToString(file, data);
    }
  }
  DeleteDirectoryTree(folder);
  return data;
}

// The name test cannot tell this run's folders from an earlier run's, so this has to run before
// the first download starts.
void SyncFile::RemoveLeftovers() {
  const QString root = QString::fromStdU16String(GetClassroomCoursewareDir());
  const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  int removed = 0;
  for (const QString& name : names) {
    if (IsDownloadFolderName(name.toStdU16String())) {
      DeleteDirectoryTree(GetClassroomCoursewareDir() + name.toStdU16String());
      ++removed;
    }
  }
  if (removed > 0) {
    LOG_LINE(LV_INF, u"synchronisation downloads of an earlier run removed: {0}")
        .AppendInt64(removed);
  }
}
