#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

// The lesson data of a group class: the commands recorded since the teacher
// entered the room, held in memory and appended to the lesson data file by each
// flush. Every operation may be called from any thread.
class WbDataRecorder {
public:
  // Milliseconds since the Unix epoch.
  using NowMs = std::function<int64_t()>;
  // Appends the bytes to the file: how many were written, -1 when it cannot be opened.
  using FileAppender = std::function<int64_t(const std::u16string& path, std::string_view bytes)>;

  explicit WbDataRecorder(NowMs now_ms = {}, FileAppender appender = {});

  // The time base of the records (the room entry).
  void SetBaseTimeMs(int64_t base_ms);

  // Picks the data file once: an earlier file of the same item in the folder (its
  // records go on from the base in its name), else "item_count_base_tea.txt".
  // False when a file was picked before.
  bool PickFile(const std::u16string& folder, int64_t item_id, int lesson_count);
  std::u16string FileName() const;
  std::u16string FilePath() const;

  // Records the text; a text holding the pending start record is recorded
  // without it, once.
  void Append(std::string text);
  void SetPendingStartRecord(std::string text);
  // Appends the buffer to the file. What was written leaves the buffer, also
  // after a partial write, so no byte reaches the file twice.
  bool Flush();
  // The file's content followed by the buffer; false when the file exists and
  // cannot be read.
  bool Snapshot(std::string* data) const;
  size_t BufferedBytes() const;

  // One record: length + 8 and the milliseconds, both 4-byte little-endian, then the text.
  static std::string MakeRecord(std::string_view text, uint32_t elapsed_ms);
  // The name of the folder's earlier data file of the item and the base in it.
  static bool FindEarlierFile(const std::u16string& folder, int64_t item_id, std::u16string* name,
                              int64_t* base_ms);

private:
  NowMs now_ms_;
  FileAppender appender_;
  mutable std::mutex mutex_;
  int64_t base_ms_ = 0;
  std::string buffer_;
  std::string pending_start_;
  std::u16string file_name_;
  std::u16string file_path_;
};
