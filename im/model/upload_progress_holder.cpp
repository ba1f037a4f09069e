/*
 * Keeps one replaceable progress callback behind a mutex.
 */
#include "im/model/upload_progress_holder.h"

#include <utility>

void UploadProgressHolder::Set(Report report) {
  std::lock_guard<std::mutex> hold(mutex_);
  report_ = std::move(report);
}

void UploadProgressHolder::operator()(int64_t sent, int64_t total) const {
  Report report;
  {
    // Copied under the lock but called outside it, so a report that itself calls Set doesn't
    // deadlock.
    std::lock_guard<std::mutex> hold(mutex_);
    report = report_;
  }
  if (report) {
    report(sent, total);
  }
}

UploadProgressHolder::operator bool() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return static_cast<bool>(report_);
}
