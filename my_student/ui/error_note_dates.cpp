/*
 * Turns Unix seconds into local calendar fields and those into translated date texts.
 * RecentNoteDays builds the texts of today and yesterday once, from the time it is given, and
 * compares a note's text with them, so calendar days count and not elapsed hours.
 */
#include "my_student/ui/error_note_dates.h"

#include <QObject>

#include "foundation/literal_text.h"
#include "foundation/time_value.h"

TimeFields NoteLocalFields(int64_t unix_seconds) {
  TimeFields fields;
  TimeValue::FromTimeT(unix_seconds).ToFields(fields, true);
  return fields;
}

QString NoteDateText(const QString& format, const TimeFields& fields) {
  // The arguments come as year, month, day of month, so a translation has to take them in that
  // order with integer specifiers.
  return QString::asprintf(format.toUtf8().constData(), fields.year, fields.month,
                           fields.day_of_month);
}

QString NoteWeekdayText(int day_of_week) {
  switch (day_of_week) {
    case 0:
      return GetLiteralText("week_seven");
    case 1:
      return GetLiteralText("week_one");
    case 2:
      return GetLiteralText("week_two");
    case 3:
      return GetLiteralText("week_three");
    case 4:
      return GetLiteralText("week_four");
    case 5:
      return GetLiteralText("week_five");
    case 6:
      return GetLiteralText("week_six");
    default:
      return QString();
  }
}

QString NoteHeaderDate(int64_t create_time) {
  return NoteDateText(QObject::tr("MY_STUDENT_YEAR_MONTH_DAY"), NoteLocalFields(create_time));
}

QString NoteDateLabel(int64_t create_time) {
  return NoteHeaderDate(create_time) + "(" +
         NoteWeekdayText(NoteLocalFields(create_time).day_of_week) + ")";
}

RecentNoteDays::RecentNoteDays(int64_t now_seconds)
    : format_(QObject::tr("ERROR_BOOK_UPLOAD_TIME_STR")) {
  const TimeFields now = NoteLocalFields(now_seconds);
  today_ = NoteDateText(format_, now);
  // Noon of today less a day is yesterday whatever the clock change in between.
  TimeFields noon = now;
  // Across a clock change the result moves only to 11:00 or 13:00 of the day before, never out of
  // it.
  noon.hour = 12;
  yesterday_ = NoteDateText(
      format_, NoteLocalFields(TimeValue::FromFields(true, noon).ToTimeT() - 24 * 3600));
}

bool RecentNoteDays::IsRecent(int64_t create_time) const {
  // At 00:10 on the 5th a note from 00:00 on the 4th is still recent, while one from 23:59 on the
  // 3rd is not.
  const QString own = NoteDateText(format_, NoteLocalFields(create_time));
  return own == today_ || own == yesterday_;
}
