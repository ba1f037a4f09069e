#pragma once

#include <cstdint>
#include <string>

// A lesson's date and hours in local time, as the detail page and the lesson
// rows show it: year, month, day, start hour and minute, end hour and minute.
std::u16string LessonTimeText(int64_t start_seconds, int64_t end_seconds);
