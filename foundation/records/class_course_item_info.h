#pragma once

#include <cstdint>
#include <string>

// One lesson of a class course.
struct ClassCourseItemInfo {
  std::string courseId;
  std::string id;
  int64_t startTime = 0;
  int64_t endTime = 0;
  std::u16string title;
  std::u16string defaultTitle;
  std::string phase;
};
