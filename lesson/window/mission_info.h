#pragma once

// What the mission box says about the lesson that starts.
struct MissionInfo {
  static constexpr int kPaid = 0;
  static constexpr int kQuietClassroom = 1;
  static constexpr int kFreeTrial = 2;

  // Yuan per minute, shown for a paid lesson.
  double price = 0.0;
  int kind = kPaid;
};
