/*
 * Checks how a count of microseconds since the start of 1601 converts to and from Unix seconds and
 * calendar fields. The value 0 doubles as the null time, so both directions of the Unix conversion
 * map it to 0 instead of shifting it by the distance between the two epochs. Rejected calendar
 * fields also end in 0, and negative or far too large values give a zero year. The local-time
 * cases count on the process running in the time zone named below.
 */
#include <gtest/gtest.h>

#include "foundation/time_value.h"

namespace {

// 1970-01-01 UTC on the 1601 scale: 11644473600 seconds times 1000000.
constexpr int64_t kUnixOrigin = 11644473600000000LL;
// The tests run with TZ=Asia/Shanghai, eight hours east of UTC without daylight saving.
constexpr int64_t kShanghaiOffset = 8LL * 3600 * 1000000;

TEST(TimeValueTest, UnixSecondsKeepZeroAsNull) {
  EXPECT_EQ(TimeValue::FromTimeT(0).ToInternalValue(), 0);
  // Null stays 0 here; a plain shift would give -11644473600.
  EXPECT_EQ(TimeValue(0).ToTimeT(), 0);
  EXPECT_EQ(TimeValue::FromTimeT(1).ToInternalValue(), 11644473601000000LL);
  // 0 is left out because it means null. -11644473599 is the earliest whole second above null
  // (internal value 1000000), and 4102444800 lies beyond a signed 32-bit count.
  for (int64_t t :
       {int64_t{-1}, int64_t{1}, int64_t{1700000000}, int64_t{-11644473599}, int64_t{4102444800}}) {
    EXPECT_EQ(TimeValue::FromTimeT(t).ToTimeT(), t) << t;
  }
}

TEST(TimeValueTest, ToTimeTTruncatesTowardZero) {
  // A result of 0 is therefore ambiguous: it stands for null and for any time less than a second
  // from 1970.
  EXPECT_EQ(TimeValue(kUnixOrigin - 1).ToTimeT(), 0);
  // The origin has to come off before the division: -1000001 / 1000000 gives -1, while dividing
  // first would give 11644473598 - 11644473600 = -2.
  EXPECT_EQ(TimeValue(kUnixOrigin - 1000001).ToTimeT(), -1);
  EXPECT_EQ(TimeValue(kUnixOrigin + 1999999).ToTimeT(), 1);
  EXPECT_EQ(TimeValue(1).ToTimeT(), -11644473599LL);
}

TEST(TimeValueTest, ExtremeValuesDoNotOverflow) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  const int64_t min = std::numeric_limits<int64_t>::min();
  // Seconds too large to be scaled by 1000000 saturate at the ends of the 64-bit range.
  EXPECT_EQ(TimeValue::FromTimeT(max).ToInternalValue(), max);
  EXPECT_EQ(TimeValue::FromTimeT(min).ToInternalValue(), min);
  EXPECT_EQ(TimeValue(max).ToTimeT(), max / 1000000 - 11644473600LL);
  // min less the origin does not fit in 64 bits, so a plain subtraction would overflow here.
  EXPECT_EQ(TimeValue(min).ToTimeT(), min / 1000000 - 11644473600LL);
  TimeFields fields;
  TimeValue(max).ToFields(fields, false);
  EXPECT_EQ(fields.year, 0);
}

TEST(TimeValueTest, ToFieldsOfFirstMicrosecond) {
  TimeFields fields;
  // 1 is the earliest value that is not null. It falls on a Monday, so day_of_week counts from
  // Sunday as 0.
  TimeValue(1).ToFields(fields, false);
  EXPECT_EQ(fields.year, 1601);
  EXPECT_EQ(fields.month, 1);
  EXPECT_EQ(fields.day_of_week, 1);
  EXPECT_EQ(fields.day_of_month, 1);
  EXPECT_EQ(fields.hour, 0);
  EXPECT_EQ(fields.minute, 0);
  EXPECT_EQ(fields.second, 0);
  EXPECT_EQ(fields.millisecond, 0);
}

TEST(TimeValueTest, NegativeValueGivesZeroFields) {
  TimeFields fields;
  // The stale year shows that ToFields overwrites the struct even when it refuses the value.
  fields.year = 2000;
  TimeValue(-1).ToFields(fields, false);
  EXPECT_EQ(fields.year, 0);
  EXPECT_EQ(fields.month, 0);
  EXPECT_EQ(fields.day_of_month, 0);
  EXPECT_EQ(fields.day_of_week, 0);
}

TEST(TimeValueTest, ToFieldsUtcAndLocal) {
  // 2024-02-29 23:59:58.123456 UTC, a Thursday.
  const TimeValue value = TimeValue::FromTimeT(1709251198) + 123456;
  TimeFields utc;
  value.ToFields(utc, false);
  EXPECT_EQ(utc.year, 2024);
  EXPECT_EQ(utc.month, 2);
  EXPECT_EQ(utc.day_of_month, 29);
  EXPECT_EQ(utc.day_of_week, 4);
  EXPECT_EQ(utc.hour, 23);
  EXPECT_EQ(utc.minute, 59);
  EXPECT_EQ(utc.second, 58);
  EXPECT_EQ(utc.millisecond, 123);

  TimeFields local;
  // Eight hours more carry 23:59:58 on the leap day over to 07:59:58 on Friday, 1 March.
  value.ToFields(local, true);
  EXPECT_EQ(local.year, 2024);
  EXPECT_EQ(local.month, 3);
  EXPECT_EQ(local.day_of_month, 1);
  EXPECT_EQ(local.day_of_week, 5);
  EXPECT_EQ(local.hour, 7);
}

TEST(TimeValueTest, FieldsRoundTripToWholeMilliseconds) {
  const TimeValue value(kUnixOrigin + 1709251198123456LL);
  for (bool local : {false, true}) {
    TimeFields fields;
    value.ToFields(fields, local);
    // Fields hold nothing finer than milliseconds, so 123456 microseconds come back as 123000.
    EXPECT_EQ(TimeValue::FromFields(local, fields).ToInternalValue(),
              kUnixOrigin + 1709251198123000LL)
        << local;
  }
}

TEST(TimeValueTest, FromDateTimeLocalAppliesCurrentOffset) {
  EXPECT_EQ(TimeValue::FromDateTime(false, 1970, 1, 1, 8, 0, 0, 0).ToInternalValue(),
            kUnixOrigin + kShanghaiOffset);
  // 08:00 read as local time is midnight UTC, which is exactly the origin.
  EXPECT_EQ(TimeValue::FromDateTime(true, 1970, 1, 1, 8, 0, 0, 0).ToInternalValue(), kUnixOrigin);
}

struct InvalidDate {
  int year, month, day, hour, minute, second, millisecond;
};

TEST(TimeValueTest, InvalidFieldsGiveNullTime) {
  const InvalidDate cases[] = {
      {2024, 13, 1, 0, 0, 0, 0},   {2024, 0, 1, 0, 0, 0, 0},   {2023, 2, 29, 0, 0, 0, 0},
      {2024, 2, 30, 0, 0, 0, 0},   {2024, 4, 31, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0, 0},   {2024, 1, 1, 0, 60, 0, 0},  {2024, 1, 1, 0, 0, 60, 0},
      {2024, 1, 1, 0, 0, 0, 1000}, {1600, 12, 31, 0, 0, 0, 0}, {30828, 1, 1, 0, 0, 0, 0},
      {2024, -1, 1, 0, 0, 0, 0},
  };
  for (const InvalidDate& d : cases) {
    EXPECT_EQ(TimeValue::FromDateTime(false, d.year, d.month, d.day, d.hour, d.minute, d.second,
                                      d.millisecond)
                  .ToInternalValue(),
              0)
        << d.year << "-" << d.month << "-" << d.day;
  }
  // 2000 is divisible by 400 and so a leap year; 1900 is divisible by 100 but not by 400.
  EXPECT_NE(TimeValue::FromDateTime(false, 2000, 2, 29, 0, 0, 0, 0).ToInternalValue(), 0);
  EXPECT_EQ(TimeValue::FromDateTime(false, 1900, 2, 29, 0, 0, 0, 0).ToInternalValue(), 0);
  // Local 1601-01-01 00:00 lies before the origin in UTC.
  EXPECT_EQ(TimeValue::FromDateTime(true, 1601, 1, 1, 0, 0, 0, 0).ToInternalValue(), 0);
}

TEST(TimeValueTest, FieldsAreCutTo16Bits) {
  // 67560 keeps only its low 16 bits, which are 2024 again.
  EXPECT_EQ(TimeValue::FromDateTime(false, 2024 + 65536, 1, 1, 0, 0, 0, 0),
            TimeValue::FromDateTime(false, 2024, 1, 1, 0, 0, 0, 0));
}

TEST(TimeValueTest, StartOfMonthInLocalTime) {
  TimeFields fields;
  TimeValue::FromTimeT(1709251198).ToFields(fields, true);  // 2024-03-01 07:59:58 local
  fields.day_of_month = 1;
  fields.hour = 0;
  fields.minute = 0;
  fields.second = 0;
  // Local midnight on 1 March is 16:00 UTC on 29 February, 28798 seconds before the time above.
  EXPECT_EQ(TimeValue::FromFields(true, fields).ToTimeT(), 1709222400);
}

TEST(TimeValueTest, NowIsNearTheSystemClock) {
  const int64_t now = TimeValue::Now().ToTimeT();
  const int64_t system = static_cast<int64_t>(std::time(nullptr));
  // The clocks are read one after the other, so a second may tick over in between.
  EXPECT_LE(std::abs(now - system), 2);
}

TEST(TimeValueTest, DurationInDaysTruncatesTowardZero) {
  EXPECT_EQ(DurationInDays(86399999999LL), 0);
  EXPECT_EQ(DurationInDays(86400000000LL), 1);
  EXPECT_EQ(DurationInDays(-86400000001LL), -1);
  EXPECT_EQ(DurationInDays(-86399999999LL), 0);
}

}  // namespace
