#include "bill/month_key.h"

#include "foundation/time_fields.h"
#include "foundation/time_value.h"

namespace {

// Years the calendar conversion is trusted with; a reply may name any year.
constexpr int kFirstMonthKeyYear = 1970;
constexpr int kLastMonthKeyYear = 9999;

}  // namespace

int64_t MakeMonthKeyOf(int year, int month) {
  if (year < kFirstMonthKeyYear || year > kLastMonthKeyYear || month < 1 || month > 12) {
    return 0;
  }
  TimeFields fields;
  fields.year = year;
  fields.month = month;
  fields.day_of_month = 1;
  const TimeValue value = TimeValue::FromFields(true, fields);
  return value.IsNull() ? 0 : value.ToTimeT();
}

int64_t NextMonthKeyOf(int year, int month) {
  return month >= 12 ? MakeMonthKeyOf(year + 1, 1) : MakeMonthKeyOf(year, month + 1);
}
