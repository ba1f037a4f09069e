#pragma once

#include <cstdint>

// The number by which the bill list, the month bars and the monthly income
// match months: Unix seconds of local midnight on the month's first day, or 0
// for a date the calendar cannot hold.
int64_t MakeMonthKeyOf(int year, int month);
// The key of the month after (December rolls over to January).
int64_t NextMonthKeyOf(int year, int month);
