#pragma once

#include <QString>
#include <cstdint>

#include "foundation/time_fields.h"

// The date texts of the error-note lists: headers, labels and the recent mark.
TimeFields NoteLocalFields(int64_t unix_seconds);
// Year, month and day of month in the printf form of a translated key.
QString NoteDateText(const QString& format, const TimeFields& fields);
// "星期一" ... from the day of week (0 Sunday); empty for any other number.
QString NoteWeekdayText(int day_of_week);
// The header date of a note: "MY_STUDENT_YEAR_MONTH_DAY" of its local day.
QString NoteHeaderDate(int64_t create_time);
// The header date followed by the weekday in brackets.
QString NoteDateLabel(int64_t create_time);

// Today and the calendar day before, in the upload-time form; a note of either
// day carries the recent mark.
class RecentNoteDays {
public:
  explicit RecentNoteDays(int64_t now_seconds);
  bool IsRecent(int64_t create_time) const;

private:
  QString format_;
  QString today_;
  QString yesterday_;
};
