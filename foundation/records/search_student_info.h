#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One student found by the teacher's search; the members keep the service's
// own names.
struct SearchStudentInfo {
  std::string accid;
  int courseTime = 0;
  int64_t gmt_create = 0;
  std::u16string grade;
  int64_t lateErrorUpdate = 0;
  int level = 0;
  std::u16string levelName;
  int64_t parent_id = 0;
  std::u16string parent_name;
  int parent_status = 0;  // 0 or 2 online, 1 in a lesson, 3 offline
  std::string portrait_url;
  double price = 0.0;
  std::u16string province;
  double relBalance = 0.0;
  std::u16string student_remark_name;
  std::u16string subject;
  std::u16string teachDuration;
  int trialCourseRemainTime = 0;
  int trialCourseTotalTime = 0;
};

Q_DECLARE_METATYPE(SearchStudentInfo)
Q_DECLARE_METATYPE(std::vector<SearchStudentInfo>)
