#pragma once

#include <vector>

// A time of day on the wizard's 15-minute grid.
struct TimeSlot {
  int hour = 0;
  int minute = 0;
};

// The 96 slots from 00:00 to 23:45.
inline std::vector<TimeSlot> DayTimeSlots() {
  std::vector<TimeSlot> offered;
  for (int hour = 0; hour < 24; ++hour) {
    for (int minute = 0; minute < 60; minute += 15) {
      offered.push_back({hour, minute});
    }
  }
  return offered;
}
