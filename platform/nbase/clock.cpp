/*
 * Holds the current clock in one atomic pointer, made on first use and so ready for other files'
 * static initializers; a null clock is replaced before it is stored.
 */
#include "platform/nbase/clock.h"

#include <atomic>

#include "platform/nbase/system_clock.h"

namespace nbase {

namespace {

Clock* SystemClockInstance() {
  static SystemClock clock;
  return &clock;
}

std::atomic<Clock*>& CurrentClock() {
  static std::atomic<Clock*> current{SystemClockInstance()};
  return current;
}

}  // namespace

Clock* GetClock() { return CurrentClock().load(std::memory_order_acquire); }

Clock* SetClock(Clock* clock) {
  return CurrentClock().exchange(clock ? clock : SystemClockInstance(), std::memory_order_acq_rel);
}

}  // namespace nbase
