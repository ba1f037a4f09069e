#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"

// The development service and the task threads, shared by every test of the
// process, and the client of the service's control paths.
DevServiceProcess& Service();
DevServiceControl& Control();

// A value handed over from another thread, awaited with a deadline.
template <typename T>
class Awaited {
public:
  void Set(const T& value) {
    std::lock_guard<std::mutex> hold(lock_);
    values_.push_back(value);
    changed_.notify_all();
  }
  std::optional<T> Wait(std::chrono::milliseconds deadline = std::chrono::seconds(15)) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!changed_.wait_for(hold, deadline, [this]() { return !values_.empty(); })) {
      return std::nullopt;
    }
    return values_.front();
  }
  // Waits until count values arrived; false at the deadline.
  bool WaitCount(size_t count, std::chrono::milliseconds deadline) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, deadline, [&]() { return values_.size() >= count; });
  }
  std::vector<T> Values() {
    std::lock_guard<std::mutex> hold(lock_);
    return values_;
  }

private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<T> values_;
};
