/*
 * Keeps time as an atomic number that Advance moves before it calls the registered waiters, so a
 * woken loop already reads the new time.
 */
#include "platform/nbase/test_clock.h"

#include <algorithm>

namespace nbase {

TestClock::TestClock(int64_t start_us) : now_us_(start_us) {}

int64_t TestClock::NowMicroseconds() const { return now_us_.load(std::memory_order_acquire); }

void TestClock::AddWaiter(ClockWaiter* waiter) {
  std::lock_guard<std::mutex> lock(waiters_mutex_);
  waiters_.push_back(waiter);
}

void TestClock::RemoveWaiter(ClockWaiter* waiter) {
  std::lock_guard<std::mutex> lock(waiters_mutex_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), waiter), waiters_.end());
}

void TestClock::Advance(int64_t delta_us) {
  now_us_.fetch_add(delta_us, std::memory_order_acq_rel);
  // Held while waking, so a waiter that has been removed is never called.
  std::lock_guard<std::mutex> lock(waiters_mutex_);
  // A waiter must not add or remove waiters from inside this call: the mutex is not recursive.
  for (ClockWaiter* waiter : waiters_) {
    waiter->OnClockAdvanced();
  }
}

}  // namespace nbase
