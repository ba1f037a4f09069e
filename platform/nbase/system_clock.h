#pragma once

#include "platform/nbase/clock.h"

namespace nbase {

// The machine's monotonic clock, to the microsecond.
class SystemClock : public Clock {
public:
  int64_t NowMicroseconds() const override;
};

}  // namespace nbase
