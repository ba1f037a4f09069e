#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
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
// Requests go out in the service's fixed demo session, against freshly reset
// demo data; false when the reset failed.
bool UseDemoSessionOnResetData();

// Values handed over from another thread, awaited with a deadline. Copies share one
// state, and callbacks hold a copy: a result that comes after its test stopped waiting
// lands in a state that is still alive instead of in a finished test's stack.
template <typename T>
class Awaited {
public:
  void Set(const T& value) const { state_->Set(value); }
  std::optional<T> Wait(std::chrono::milliseconds deadline = std::chrono::seconds(15)) const {
    std::unique_lock<std::mutex> hold(state_->lock);
    if (!state_->changed.wait_for(hold, deadline, [this]() { return !state_->values.empty(); })) {
      return std::nullopt;
    }
    return state_->values.front();
  }
  // Waits until count values arrived; false at the deadline.
  bool WaitCount(size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock<std::mutex> hold(state_->lock);
    return state_->changed.wait_for(hold, deadline,
                                    [&]() { return state_->values.size() >= count; });
  }
  std::vector<T> Values() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->values;
  }
  // For C callbacks that carry a bare pointer: the state behind it is kept until the
  // process ends, as nothing tells when the last callback came.
  void* UserData() const {
    static std::mutex kept_lock;
    static std::vector<std::shared_ptr<State>> kept;
    std::lock_guard<std::mutex> hold(kept_lock);
    kept.push_back(state_);
    return state_.get();
  }
  static void SetAt(const void* user_data, const T& value) {
    static_cast<State*>(const_cast<void*>(user_data))->Set(value);
  }

private:
  struct State {
    void Set(const T& value) {
      std::lock_guard<std::mutex> hold(lock);
      values.push_back(value);
      changed.notify_all();
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<T> values;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};
