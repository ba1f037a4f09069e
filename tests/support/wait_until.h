#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// Long enough for two busy cores under the sanitizers; passing it is a failure.
constexpr std::chrono::milliseconds kTestDeadline = std::chrono::seconds(15);

// Checks done until it holds, running the calling thread's Qt events in between
// (queued signals reach their slots); false once the deadline passed.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds deadline = kTestDeadline);

// As above for a check that blocks, such as a request to the development service: it
// runs on a thread of its own, so that the calling thread's events (among them the
// web engine's browser side) keep running while a check is under way.
bool WaitUntilOffThread(const std::function<bool()>& done,
                        std::chrono::milliseconds deadline = kTestDeadline);

// Starts counting emissions of the signal; Wait returns once count of them came.
class SignalWaiter {
public:
  template <typename Sender, typename Signal>
  SignalWaiter(const Sender* sender, Signal signal)
      : count_(std::make_shared<std::atomic<int>>(0)) {
    auto count = count_;
    connection_ = QObject::connect(sender, signal, [count] { ++*count; });
  }
  ~SignalWaiter() { QObject::disconnect(connection_); }
  SignalWaiter(const SignalWaiter&) = delete;
  SignalWaiter& operator=(const SignalWaiter&) = delete;

  bool Wait(int count = 1, std::chrono::milliseconds deadline = kTestDeadline) {
    return WaitUntil([this, count] { return *count_ >= count; }, deadline);
  }
  int Count() const { return *count_; }

private:
  std::shared_ptr<std::atomic<int>> count_;
  QMetaObject::Connection connection_;
};
