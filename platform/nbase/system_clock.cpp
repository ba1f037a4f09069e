/*
 * Reads the steady clock in whole microseconds, so changes to the wall-clock time do not affect
 * it.
 */
#include "platform/nbase/system_clock.h"

#include <chrono>

namespace nbase {

int64_t SystemClock::NowMicroseconds() const {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<int64_t>(us.count());
}

}  // namespace nbase
