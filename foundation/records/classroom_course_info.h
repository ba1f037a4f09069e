#pragma once

#include <cstdint>
#include <string>

// The course a group-class room is entered for.
struct ClassroomCourseInfo {
  std::string id;
  std::string teacherName;
  std::string title;
  uint64_t startTime = 0;
  uint64_t endTime = 0;
  double price = 0.0;
  uint64_t teacherId = 0;
  std::string itemId;
};
