#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/records/class_course_item_info.h"
#include "foundation/records/course_condition.h"

// The course the creation wizard builds before it is sent. Numbers stay the
// texts the form showed; times are Unix seconds of local midnights.
struct CreateClassCourseInfo {
  std::u16string title;
  std::string gradeId;
  int64_t startTime = 0;
  int64_t endTime = 0;
  std::string price;
  std::string cntOfItem;
  std::string minStuNum;
  std::string maxStuNum;
  std::u16string description;
  std::u16string bookVersion;
  std::vector<ClassCourseItemInfo> lessons;
  // 1 to 6 Monday to Saturday, 7 Sunday.
  std::vector<int> weekdays;
  // Start and end of each lesson of a day, seconds after midnight.
  std::vector<std::pair<int64_t, int64_t>> dailyTimes;
  std::string discountId;
};

// What the two wizard steps share: the last conditions and the pending course.
struct CreateCourseState {
  CourseCondition condition;
  CreateClassCourseInfo pending;
};
