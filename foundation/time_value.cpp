/*
 * Converts between microseconds since 1601, Unix seconds and calendar fields. Field conversions go
 * through a day number: DaysFromCivil and CivilFromDays are inverses that count from 1970, and
 * kDaysFrom1601To1970 shifts their result to the class's origin. Local conversions add the current
 * offset on the way out and subtract it on the way in. Calendar input that is rejected gives the
 * null time and unrepresentable values give all-zero fields, while out-of-range Unix seconds
 * saturate.
 */
#include "foundation/time_value.h"

#include <chrono>
#include <ctime>
#include <limits>

namespace {

// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134774;
// The largest value whose file time (value x 10) still fits in 63 bits.
constexpr int64_t kMaxFileTimeValue = std::numeric_limits<int64_t>::max() / 10;
constexpr int kMinYear = 1601;
// The last year whose every microsecond stays below kMaxFileTimeValue.
constexpr int kMaxYear = 30827;

// Proleptic Gregorian calendar, days relative to 1970-01-01.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the very end and keeps it out of the
  // month arithmetic. 1970-01-01 becomes year 1969, day 306; era 4 and doe 135080 then give 584388
  // + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Undoes DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which is
// January 1; the last line adds the year back for January and February, giving 1970.
void CivilFromDays(int64_t z, int32_t& year, int32_t& month, int32_t& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int32_t>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table, so it must already be known to be 1-12.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The local offset in force now; it is applied to every date, so that the
// conversions to and from local fields undo each other exactly.
int64_t CurrentLocalOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) {
    return 0;
  }
  // tm_gmtoff is seconds east of UTC: UTC+8 gives 28800, so 28,800,000,000 microseconds.
  return static_cast<int64_t>(local.tm_gmtoff) * TimeValue::kMicrosecondsPerSecond;
}

}  // namespace

TimeValue TimeValue::Now() {
  const auto since_unix = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return TimeValue(since_unix.count() + kUnixEpochOffset);
}

TimeValue TimeValue::FromTimeT(int64_t unix_seconds) {
  // Zero seconds means "no time" and becomes the null time, not 1970-01-01; ToTimeT maps null back
  // to 0.
  if (unix_seconds == 0) {
    return TimeValue();
  }
  // Timestamps come from servers; one far outside the calendar saturates
  // instead of overflowing.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  if (unix_seconds > (kMax - kUnixEpochOffset) / kMicrosecondsPerSecond) {
    return TimeValue(kMax);
  }
  // The product alone has to fit here, since adding the positive offset only moves it away from
  // the minimum.
  if (unix_seconds < kMin / kMicrosecondsPerSecond) {
    return TimeValue(kMin);
  }
  return TimeValue(unix_seconds * kMicrosecondsPerSecond + kUnixEpochOffset);
}

int64_t TimeValue::ToTimeT() const {
  if (us_ == 0) {
    return 0;
  }
  // (value - offset) / 10^6 truncated toward zero, computed without overflow:
  // the offset is whole seconds, so only the sign of the remainder matters.
  const int64_t seconds = us_ / kMicrosecondsPerSecond - kUnixEpochOffset / kMicrosecondsPerSecond;
  const int64_t rest = us_ % kMicrosecondsPerSecond;
  if (seconds > 0 && rest < 0) {
    return seconds - 1;
  }
  // Division rounded the 1601-based count down, so a time before 1970 with a fraction is one
  // second too low. At 1.5 seconds before 1970, seconds is -2 and becomes -1.
  if (seconds < 0 && rest > 0) {
    return seconds + 1;
  }
  return seconds;
}

void TimeValue::ToFields(TimeFields& fields, bool local) const {
  // Cleared first, so that a value out of range leaves month 0, which FromFields turns into the
  // null time.
  fields = TimeFields();
  if (us_ < 0 || us_ > kMaxFileTimeValue) {
    return;
  }
  int64_t value = us_;
  if (local) {
    value += CurrentLocalOffset();
    // The offset can push a value near either end out of range, so the limits are tested again.
    if (value < 0 || value > kMaxFileTimeValue) {
      return;
    }
  }
  const int64_t days = value / kMicrosecondsPerDay;
  const int64_t in_day = value % kMicrosecondsPerDay;
  CivilFromDays(days - kDaysFrom1601To1970, fields.year, fields.month, fields.day_of_month);
  // 1601-01-01 was a Monday.
  fields.day_of_week = static_cast<int32_t>((days + 1) % 7);
  const int64_t ms = in_day / kMicrosecondsPerMillisecond;
  fields.hour = static_cast<int32_t>(ms / 3600000);
  fields.minute = static_cast<int32_t>(ms / 60000 % 60);
  fields.second = static_cast<int32_t>(ms / 1000 % 60);
  fields.millisecond = static_cast<int32_t>(ms % 1000);
}

TimeValue TimeValue::FromFields(bool local, const TimeFields& fields) {
  // The calendar record holds 16-bit fields.
  const int year = static_cast<uint16_t>(fields.year);
  const int month = static_cast<uint16_t>(fields.month);
  const int day = static_cast<uint16_t>(fields.day_of_month);
  const int hour = static_cast<uint16_t>(fields.hour);
  const int minute = static_cast<uint16_t>(fields.minute);
  const int second = static_cast<uint16_t>(fields.second);
  const int millisecond = static_cast<uint16_t>(fields.millisecond);
  // After the 16-bit casts nothing is negative (-1 became 65535), so the time fields need upper
  // limits only. The month is tested before DaysInMonth uses it. The day of the week is not read
  // at all.
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59 ||
      millisecond > 999) {
    return TimeValue();
  }
  const int64_t days = DaysFromCivil(year, month, day) + kDaysFrom1601To1970;
  const int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  int64_t value = days * kMicrosecondsPerDay + ms * kMicrosecondsPerMillisecond;
  if (local) {
    value -= CurrentLocalOffset();
    // Early on 1601-01-01 a zone east of UTC falls before the origin: 04:00 at UTC+8 would be
    // minus four hours.
    if (value < 0) {
      return TimeValue();
    }
  }
  return TimeValue(value);
}

TimeValue TimeValue::FromDateTime(bool local, int year, int month, int day, int hour, int minute,
                                  int second, int millisecond) {
  TimeFields fields;
  fields.year = year;
  fields.month = month;
  fields.day_of_month = day;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  fields.millisecond = millisecond;
  return FromFields(local, fields);
}

int64_t DurationInDays(int64_t duration) { return duration / TimeValue::kMicrosecondsPerDay; }
