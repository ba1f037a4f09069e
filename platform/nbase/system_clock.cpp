#include "platform/nbase/system_clock.h"

#include <chrono>

namespace nbase {

int64_t SystemClock::NowMicroseconds() const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<int64_t>(ms.count()) * 1000;
}

}  // namespace nbase
