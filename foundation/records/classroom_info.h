#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>

#include "foundation/records/classroom_course_info.h"

// A group-class room as entering it returns it; at most 200 users unless the
// service says otherwise.
struct ClassroomInfo {
  bool reentryCourse = false;
  bool canStartCourse = false;
  uint64_t curTime = 0;
  uint64_t courseStartTime = 0;
  uint64_t courseEndTime = 0;
  uint64_t neteaseRoomId = 0;
  int64_t lessonId = 0;
  int lessonCount = 0;
  std::string channelName;
  int maxUserCnt = 200;
  std::string courseId;
  ClassroomCourseInfo course;
};

Q_DECLARE_METATYPE(ClassroomInfo)
