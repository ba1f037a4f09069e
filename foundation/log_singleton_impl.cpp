/*
 * Keeps a log's path and file behind one lock and passes lines on to sinks held in an observer
 * list. Setting the path, trimming and appending all take lock_, so an append made through this
 * object cannot land in the middle of a trim. RunSink does not take it.
 */
#include "foundation/log_singleton_impl.h"

#include <cstdio>
#include <utility>

#include "foundation/critical_section_holder.h"
#include "foundation/file_util.h"
#include "foundation/log_files.h"

void LogSingletonImpl::SetFilePath(const std::u16string& path) {
  CriticalSectionHolder holder(lock_);
  file_path_ = path;
}

std::u16string LogSingletonImpl::GetFilePath() {
  CriticalSectionHolder holder(lock_);
  return file_path_;
}

void LogSingletonImpl::SetSink(LogSink sink) {
  ObserverRemover added = sink ? sinks_.Add(std::move(sink)) : ObserverRemover();
  ObserverRemover earlier;
  {
    // Only the exchange is locked. The earlier remover runs after the release because it waits for
    // running calls of the old sink, and such a call may itself be in SetSink.
    std::lock_guard<std::mutex> hold(set_sink_lock_);
    earlier = std::exchange(remove_set_sink_, std::move(added));
  }
  // The new sink is in before the earlier one goes, so no line is missed.
  if (earlier) {
    earlier();
  }
}

ObserverRemover LogSingletonImpl::AddSink(LogSink sink) { return sinks_.Add(std::move(sink)); }

void LogSingletonImpl::TrimToTail(int limit) {
  CriticalSectionHolder holder(lock_);
  TrimFileToTail(file_path_, limit);
}

void LogSingletonImpl::AppendToFile(const std::string& bytes) {
  CriticalSectionHolder holder(lock_);
  if (file_path_.empty()) {
    return;
  }
  FILE* file = OpenFileStream(file_path_, "a+");
  if (file == nullptr) {
    return;
  }
  fwrite(bytes.data(), 1, bytes.size(), file);
  CloseFileStream(file);
}

void LogSingletonImpl::RunSink(int sink_level, const std::u16string& line) const {
  sinks_.Notify(sink_level, line);
}
