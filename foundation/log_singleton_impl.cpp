#include "foundation/log_singleton_impl.h"

#include <cstdio>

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
  std::shared_ptr<const LogSink> shared;
  if (sink) {
    shared = std::make_shared<const LogSink>(std::move(sink));
  }
  std::atomic_store(&sink_, std::move(shared));
}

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
  const std::shared_ptr<const LogSink> sink = std::atomic_load(&sink_);
  if (sink) {
    (*sink)(sink_level, line);
  }
}
