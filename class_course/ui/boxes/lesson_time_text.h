#pragma once

#include <cstdint>
#include <string>

// A lesson's local date and hours, "year_month_day_time_time" filled with the
// start's year, month, day, hour and minute and the end's hour and minute.
std::u16string LessonTimeText(int64_t startTime, int64_t endTime);
