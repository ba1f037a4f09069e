#pragma once

#include <cstdint>

// A clock that never goes backwards within a run: microseconds since an
// arbitrary origin, built from a 32-bit millisecond counter that wraps after
// about 49.7 days. Resolution is one millisecond.
class MonotonicTime {
public:
  // The millisecond counter; tests replace it to drive a wrap.
  using MillisecondCounter = uint32_t (*)();

  constexpr MonotonicTime() = default;

  static MonotonicTime Now();
  // Installs a counter (nullptr restores the system's) and returns the previous one.
  static MillisecondCounter SetMillisecondCounter(MillisecondCounter counter);

  constexpr int64_t ToInternalValue() const { return us_; }

  constexpr int64_t operator-(MonotonicTime other) const { return us_ - other.us_; }
  constexpr MonotonicTime operator+(int64_t duration) const {
    return MonotonicTime(us_ + duration);
  }
  constexpr MonotonicTime operator-(int64_t duration) const {
    return MonotonicTime(us_ - duration);
  }
  constexpr bool operator==(MonotonicTime other) const { return us_ == other.us_; }
  constexpr bool operator!=(MonotonicTime other) const { return us_ != other.us_; }
  constexpr bool operator<(MonotonicTime other) const { return us_ < other.us_; }
  constexpr bool operator<=(MonotonicTime other) const { return us_ <= other.us_; }
  constexpr bool operator>(MonotonicTime other) const { return us_ > other.us_; }
  constexpr bool operator>=(MonotonicTime other) const { return us_ >= other.us_; }

private:
  constexpr explicit MonotonicTime(int64_t us) : us_(us) {}

  int64_t us_ = 0;
};
