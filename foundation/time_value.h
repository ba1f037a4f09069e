/*
 * Holds one signed 64-bit microsecond count and gives it the arithmetic of a point in time.
 * Subtracting two points yields a plain int64_t duration, and adding or subtracting a duration
 * yields another point. Comparisons work on the count alone, so the null time sorts before every
 * later date. Conversions to and from Unix seconds and calendar fields are the only members
 * defined out of line, apart from Now.
 */
#pragma once

#include <cstdint>

#include "foundation/time_fields.h"

// A point on the calendar: microseconds since 1601-01-01 00:00:00 UTC (the file
// time origin). The value 0 is the null time. Differences are durations in
// microseconds.
class TimeValue {
public:
  static constexpr int64_t kMicrosecondsPerMillisecond = 1000;
  static constexpr int64_t kMicrosecondsPerSecond = 1000 * 1000;
  static constexpr int64_t kMicrosecondsPerDay = 86400 * kMicrosecondsPerSecond;
  // From 1601-01-01 to 1970-01-01.
  static constexpr int64_t kUnixEpochOffset = 11644473600LL * kMicrosecondsPerSecond;

  constexpr TimeValue() = default;
  // Explicit, so that a bare duration is not silently taken for a point.
  constexpr explicit TimeValue(int64_t us) : us_(us) {}

  static TimeValue Now();
  static TimeValue FromTimeT(int64_t unix_seconds);
  static TimeValue FromFields(bool local, const TimeFields& fields);
  static TimeValue FromDateTime(bool local, int year, int month, int day, int hour, int minute,
                                int second, int millisecond);

  int64_t ToTimeT() const;
  void ToFields(TimeFields& fields, bool local) const;
  constexpr int64_t ToInternalValue() const { return us_; }
  // Also the way to detect rejected calendar fields, since FromFields and FromDateTime return the
  // null time for them.
  constexpr bool IsNull() const { return us_ == 0; }

  // The arithmetic is unchecked; the result must fit in 64 bits.
  constexpr int64_t operator-(TimeValue other) const { return us_ - other.us_; }
  constexpr TimeValue operator+(int64_t duration) const { return TimeValue(us_ + duration); }
  constexpr TimeValue operator-(int64_t duration) const { return TimeValue(us_ - duration); }
  constexpr bool operator==(TimeValue other) const { return us_ == other.us_; }
  constexpr bool operator!=(TimeValue other) const { return us_ != other.us_; }
  constexpr bool operator<(TimeValue other) const { return us_ < other.us_; }
  constexpr bool operator<=(TimeValue other) const { return us_ <= other.us_; }
  constexpr bool operator>(TimeValue other) const { return us_ > other.us_; }
  constexpr bool operator>=(TimeValue other) const { return us_ >= other.us_; }

private:
  int64_t us_ = 0;
};

// Whole days of a duration in microseconds, truncating toward zero.
int64_t DurationInDays(int64_t duration);
