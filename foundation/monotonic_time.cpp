/*
 * Turns a wrapping 32-bit millisecond counter into a 64-bit microsecond time. Now and
 * SetMillisecondCounter share one CounterState under its lock, so readings are compared in the
 * order they were taken.
 */
#include "foundation/monotonic_time.h"

#include <chrono>

#include "foundation/critical_section_holder.h"
#include "foundation/critical_section_lock.h"

namespace {

uint32_t SystemMillisecondCounter() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

struct CounterState {
  CriticalSectionLock lock;
  MonotonicTime::MillisecondCounter counter = &SystemMillisecondCounter;
  uint32_t previous_reading = 0;
  int64_t wrap_total_ms = 0;
};

CounterState& State() {
  static CounterState state;
  return state;
}

}  // namespace

MonotonicTime MonotonicTime::Now() {
  CounterState& state = State();
  CriticalSectionHolder holder(state.lock);
  const uint32_t reading = state.counter();
  // A smaller reading means the counter wrapped: 4294967290 followed by 5 adds 4294967296 and
  // gives 4294967301, which is 11 ms later. This relies on Now being called often enough to see
  // each wrap.
  if (reading < state.previous_reading) {
    state.wrap_total_ms += int64_t{1} << 32;
  }
  state.previous_reading = reading;
  return MonotonicTime((reading + state.wrap_total_ms) * 1000);
}

MonotonicTime::MillisecondCounter MonotonicTime::SetMillisecondCounter(MillisecondCounter counter) {
  CounterState& state = State();
  CriticalSectionHolder holder(state.lock);
  const MillisecondCounter previous = state.counter;
  state.counter = counter ? counter : &SystemMillisecondCounter;
  return previous;
}
