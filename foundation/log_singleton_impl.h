#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/critical_section_lock.h"
#include "foundation/observer_list.h"

// Receives every line of a log, filtered or not, with its sink level.
using LogSink = std::function<void(int sink_level, std::u16string line)>;

// The private part of a level log: its file, threshold and sinks. The lock
// guards the path and every access to the file; sinks may be added, removed or
// replaced while other threads are writing lines.
class LogSingletonImpl {
public:
  LogSingletonImpl() = default;
  LogSingletonImpl(const LogSingletonImpl&) = delete;
  LogSingletonImpl& operator=(const LogSingletonImpl&) = delete;

  // The owner creates the folder first.
  void SetFilePath(const std::u16string& path);
  std::u16string GetFilePath();
  void SetLevel(int threshold) { threshold_.store(threshold); }
  int GetLevel() const { return threshold_.load(); }
  // Replaces the sink installed by the previous SetSink (none when empty).
  void SetSink(LogSink sink);
  // One more sink beside the others; the closure removes it again.
  ObserverRemover AddSink(LogSink sink);
  // Keeps the last limit bytes of the file.
  void TrimToTail(int limit);

  // Appends the bytes to the file, opened only for this line. Without a path
  // or when the file cannot be opened the bytes are lost.
  void AppendToFile(const std::string& bytes);
  // Calls the sinks on the calling thread and outside the lock.
  void RunSink(int sink_level, const std::u16string& line) const;

  CriticalSectionLock& Lock() { return lock_; }
  // The path; the caller holds Lock().
  const std::u16string& FilePathLocked() const { return file_path_; }

private:
  CriticalSectionLock lock_;
  std::u16string file_path_;
  std::atomic<int> threshold_{0};
  ObserverList<LogSink> sinks_;
  std::mutex set_sink_lock_;
  ObserverRemover remove_set_sink_;
};
