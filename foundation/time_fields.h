#pragma once

#include <cstdint>

// A calendar date and time broken into fields, local or UTC as its producer says.
struct TimeFields {
  int32_t year = 0;
  int32_t month = 0;         // 1-12
  int32_t day_of_week = 0;   // 0 Sunday to 6 Saturday
  int32_t day_of_month = 0;  // 1-31
  int32_t hour = 0;          // 0-23
  int32_t minute = 0;        // 0-59
  int32_t second = 0;        // 0-59
  int32_t millisecond = 0;   // 0-999
};
