/*
 * Collects timed records in memory and appends them to one file per recorder. Append works before
 * a file is known; PickFile then fixes the name once, and Flush moves the buffered bytes to disk.
 * Snapshot joins what is on disk with what still waits. One mutex guards the buffer, the names,
 * the base time and the pending text, so calls may come from different threads.
 */
#include "classroom/wb_data_recorder.h"

#include <QDir>
#include <algorithm>
#include <QString>
#include <cstdio>
#include <vector>

#include "foundation/class_online_log_line.h"
#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"

namespace {

// Returns -1 only if the file cannot be opened; a smaller count than given means a partial write.
int64_t WbRecorderAppendToFile(const std::u16string& path, std::string_view bytes) {
  FILE* file = OpenFileStream(path, "ab");
  if (!file) {
    return -1;
  }
  size_t written = bytes.empty() ? 0 : fwrite(bytes.data(), 1, bytes.size(), file);
  CloseFileStream(file);
  return static_cast<int64_t>(written);
}

// Lowest byte first whatever the machine: 300 becomes 2c 01 00 00.
void WbRecorderPutLe32(uint32_t value, std::string* out) {
  for (int i = 0; i < 4; ++i) {
    out->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  }
}

// The parts of a data file name: item id, lesson count, base and "tea".
std::vector<std::string> WbRecorderNameParts(const std::string& name) {
  std::vector<std::string> parts;
  // In "12_3_1700_tea.txt" the last t is at index 16, so cutting three characters before it leaves
  // "12_3_1700_tea" and four parts. The check above index 3 keeps the subtraction from wrapping.
  size_t last_t = name.rfind('t');
  if (last_t == std::string::npos || last_t < 3) {
    return parts;
  }
  std::string stem = name.substr(0, last_t - 3);
  size_t start = 0;
  while (start <= stem.size()) {
    size_t end = stem.find('_', start);
    if (end == std::string::npos) {
      end = stem.size();
    }
    if (end > start) {
      parts.push_back(stem.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

bool WbRecorderIsDecimal(const std::string& text) {
  // The largest int64_t has 19 digits. Signs and blanks are refused as well.
  if (text.empty() || text.size() > 19) {
    return false;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

}  // namespace

WbDataRecorder::WbDataRecorder(NowMs now_ms, FileAppender appender)
    : now_ms_(now_ms ? std::move(now_ms) : [] { return int64_t(GetCurrentTimeMs()); }),
      appender_(appender ? std::move(appender) : &WbRecorderAppendToFile) {}

void WbDataRecorder::SetBaseTimeMs(int64_t base_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  base_ms_ = base_ms;
}

bool WbDataRecorder::PickFile(const std::u16string& folder, int64_t item_id, int lesson_count) {
  std::u16string name;
  int64_t earlier_base = 0;
  // The folder is searched before the lock is taken, so a slow disk does not hold up Append.
  bool earlier = FindEarlierFile(folder, item_id, &name, &earlier_base);
  std::lock_guard<std::mutex> lock(mutex_);
  // The first choice stands; later calls return false and change nothing.
  if (!file_name_.empty()) {
    return false;
  }
  if (earlier) {
    // Taking over the earlier base lets new records continue that file's time line.
    base_ms_ = earlier_base;
  } else {
    name = QString::asprintf("%lld_%d_%lld_tea.txt", static_cast<long long>(item_id), lesson_count,
                             static_cast<long long>(base_ms_))
               .toStdU16String();
  }
  file_name_ = name;
  // Joined as they are, so the folder must end with a separator.
  file_path_ = folder + name;
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"InitWBDataFile value: {0}").Append(file_path_);
  return true;
}

std::u16string WbDataRecorder::FileName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_name_;
}

std::u16string WbDataRecorder::FilePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_path_;
}

void WbDataRecorder::Append(std::string text) {
  int64_t now = now_ms_();
  std::lock_guard<std::mutex> lock(mutex_);
  // The pending start text is cut from the first text that contains it and then forgotten. Texts
  // without it leave it waiting.
  if (!pending_start_.empty() && text.find(pending_start_) != std::string::npos) {
    ReplaceAll(pending_start_, "", text);
    pending_start_.clear();
  }
  buffer_ += MakeRecord(text, static_cast<uint32_t>(now - base_ms_));
}

void WbDataRecorder::SetPendingStartRecord(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_start_ = std::move(text);
}

bool WbDataRecorder::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Having nothing to write counts as success, as does having no file yet; the records then stay
  // buffered.
  if (buffer_.empty() || file_path_.empty()) {
    return true;
  }
  int64_t written = appender_(file_path_, buffer_);
  if (written < 0) {
    CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"ClassroomForm OpenFile ERROR: {0}").Append(file_path_);
    return false;
  }
  // If 60 of 100 bytes were written, those 60 are dropped and 40 stay for the next Flush, so the
  // file continues without a gap or a repeat.
  size_t done = std::min(static_cast<size_t>(written), buffer_.size());
  bool whole = done == buffer_.size();
  if (!whole) {
    CLASS_ONLINE_LOG_LINE(CLT_BANKE,
                          u"ClassroomForm OnWriteFile ERROR: size: {0} , wb_data.size: {1}")
        .AppendInt64(static_cast<int64_t>(done))
        .AppendInt64(static_cast<int64_t>(buffer_.size()));
  }
  buffer_.erase(0, done);
  return whole;
}

bool WbDataRecorder::Snapshot(std::string* data) const {
  std::lock_guard<std::mutex> lock(mutex_);
  data->clear();
  // A file not yet created is no error; the result is then the buffer alone. Disk content comes
  // first to keep the records in order.
  if (!file_path_.empty() && FilePathExists(file_path_, false) &&
      !ReadFileToString(file_path_, *data)) {
    return false;
  }
  *data += buffer_;
  return true;
}

size_t WbDataRecorder::BufferedBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return buffer_.size();
}

// The length field counts its own 8 header bytes: "abc" at 2500 ms gives 11, then 2500, then the
// text.
std::string WbDataRecorder::MakeRecord(std::string_view text, uint32_t elapsed_ms) {
  std::string record;
  record.reserve(text.size() + 8);
  WbRecorderPutLe32(static_cast<uint32_t>(text.size() + 8), &record);
  WbRecorderPutLe32(elapsed_ms, &record);
  record.append(text);
  return record;
}

bool WbDataRecorder::FindEarlierFile(const std::u16string& folder, int64_t item_id,
                                     std::u16string* name, int64_t* base_ms) {
  const std::string key = std::to_string(item_id);
  QDir dir(QString::fromStdU16String(folder));
  // The first match in unsorted order wins. The id must match as a whole, so 12 does not find a
  // file of 123, and the lesson count is not compared.
  for (const QString& entry : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::NoSort)) {
    std::vector<std::string> parts = WbRecorderNameParts(entry.toStdString());
    int64_t base = 0;
    if (parts.size() == 4 && parts[0] == key && WbRecorderIsDecimal(parts[2]) &&
        StringToInt64(parts[2], &base)) {
      *name = entry.toStdU16String();
      *base_ms = base;
      return true;
    }
  }
  return false;
}
