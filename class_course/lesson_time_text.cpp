/*
 * Turns a lesson's two moments into local calendar fields and puts them into one text through a
 * literal pattern.
 */
#include "class_course/lesson_time_text.h"

#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"

namespace {

TimeFields LessonTimeLocalFields(int64_t unix_seconds) {
  TimeFields fields;
  TimeValue::FromTimeT(unix_seconds).ToFields(fields, true);
  return fields;
}

}  // namespace

std::u16string LessonTimeText(int64_t start_seconds, int64_t end_seconds) {
  const TimeFields start = LessonTimeLocalFields(start_seconds);
  const TimeFields end = LessonTimeLocalFields(end_seconds);
  // The date is taken from the start alone; the end adds just its hour and minute. The argument
  // order has to match the pattern's placeholders.
  return FormatWString(GetLiteralTextW("year_month_day_time_time"), start.year, start.month,
                       start.day_of_month, start.hour, start.minute, end.hour, end.minute);
}
