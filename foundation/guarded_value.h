#pragma once

#include <mutex>
#include <utility>

// A value set at start-up (or by a test) and read from any thread: callers
// get a copy, so a hook can be called outside the lock.
template <typename T>
class GuardedValue {
public:
  T Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_;
  }

  void Set(T value) {
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = std::move(value);
  }

private:
  mutable std::mutex mutex_;
  T value_{};
};
