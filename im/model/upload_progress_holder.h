#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

// Where the sender of a file reports upload progress (bytes sent, total bytes), from
// the IM thread; the file bubble puts its progress display in, on the GUI thread,
// while the upload may already be reporting.
class UploadProgressHolder {
public:
  using Report = std::function<void(int64_t sent, int64_t total)>;

  void Set(Report report);
  // Dropped while no display is set.
  void operator()(int64_t sent, int64_t total) const;
  explicit operator bool() const;

private:
  mutable std::mutex mutex_;
  Report report_;
};
