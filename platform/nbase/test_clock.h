#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/nbase/clock.h"

namespace nbase {

// A clock that moves only when told to; advancing it wakes the loops that use it,
// so delayed tasks become due without real waiting.
class TestClock : public Clock {
public:
  explicit TestClock(int64_t start_us = 1000000000);

  int64_t NowMicroseconds() const override;
  void AddWaiter(ClockWaiter* waiter) override;
  void RemoveWaiter(ClockWaiter* waiter) override;

  void Advance(int64_t delta_us);

private:
  std::atomic<int64_t> now_us_;
  std::mutex waiters_mutex_;
  std::vector<ClockWaiter*> waiters_;
};

}  // namespace nbase
