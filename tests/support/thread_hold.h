#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "tests/support/wait_until.h"

// Holds a thread at one point of a test double (Pass) until the test lets it go,
// so that the test can act while the thread stands there.
class ThreadHold {
public:
  // The next Pass stops until the test has acted.
  void Arm() {
    std::lock_guard<std::mutex> hold(lock_);
    armed_ = true;
  }
  void Pass() {
    std::unique_lock<std::mutex> hold(lock_);
    if (!armed_) {
      return;
    }
    arrived_ = true;
    changed_.notify_all();
    changed_.wait(hold, [this] { return !armed_; });
  }
  // Once a thread stands at Pass, acts and lets it go; false (and no act) when
  // none came. Later Passes go through.
  bool ActWhileHeld(const std::function<void()>& act) {
    const bool arrived = WaitArrived();
    if (arrived) {
      act();
    }
    Release();
    return arrived;
  }

private:
  // True once a thread stands at Pass.
  bool WaitArrived() {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, kTestDeadline, [this] { return arrived_; });
  }
  void Release() {
    std::lock_guard<std::mutex> hold(lock_);
    armed_ = false;
    changed_.notify_all();
  }

  std::mutex lock_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool arrived_ = false;
};
