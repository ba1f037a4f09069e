#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "dev_service.h"

// The development service and the task threads, shared by every test of the
// process.
DevService& Service();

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

// Waits until condition holds; false at the deadline.
template <typename F>
bool WaitUntil(F condition, std::chrono::milliseconds deadline = std::chrono::seconds(15)) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
