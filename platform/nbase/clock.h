#pragma once

#include <cstdint>

namespace nbase {

// Told when a clock jumps, so that a loop waiting for a delayed task looks again.
class ClockWaiter {
public:
  virtual void OnClockAdvanced() = 0;

protected:
  ~ClockWaiter() = default;
};

// The time source of message loops: microseconds since an arbitrary, non-negative origin.
class Clock {
public:
  virtual ~Clock() = default;

  virtual int64_t NowMicroseconds() const = 0;
  // Only clocks that jump keep waiters; the rest ignore them.
  virtual void AddWaiter(ClockWaiter* /*waiter*/) {}
  virtual void RemoveWaiter(ClockWaiter* /*waiter*/) {}
};

// The clock that new message loops use; the system clock unless a test installed another.
Clock* GetClock();
// Installs a clock (nullptr restores the system clock) and returns the previous one.
// Loops keep the clock they were made with, so the clock must outlive them.
Clock* SetClock(Clock* clock);

}  // namespace nbase
