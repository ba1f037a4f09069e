#pragma once

#include <string>

// What the course's detail hands to its student-list box.
struct ClassStudentListInfo {
  std::string teamId;
  std::u16string title;
  int enrollCount = 0;
  std::string courseId;
};
