/*
 * Gives milliseconds from the steady clock or, in manual mode, from a counter that SetManual puts
 * back to zero.
 */
#include "sdk_clock.h"

#include <chrono>

int64_t SdkClock::NowMs() const {
  if (manual_) {
    return manual_now_;
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SdkClock::SetManual(bool manual) {
  manual_now_ = 0;
  manual_ = manual;
}
