/*
 * Turns a lesson's start and end times into one line of text.
 */
#include "class_course/ui/boxes/lesson_time_text.h"

#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"

std::u16string LessonTimeText(int64_t startTime, int64_t endTime) {
  TimeFields start;
  TimeFields end;
  TimeValue::FromTimeT(startTime).ToFields(start, true);
  TimeValue::FromTimeT(endTime).ToFields(end, true);
  // From 9:00 to 10:30, the last four numbers are 9, 0, 10 and 30. The end's date is left out, so
  // a lesson past midnight shows the start's day.
  return FormatWString(GetLiteralTextW("year_month_day_time_time"), start.year, start.month,
                       start.day_of_month, start.hour, start.minute, end.hour, end.minute);
}
