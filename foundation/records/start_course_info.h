#pragma once

#include <QMetaType>
#include <cstdint>

// The service's answer to starting a group class.
struct StartCourseInfo {
  int64_t curTime = 0;
  int64_t lessonId = 0;
  int64_t startTime = 0;
  int lessonCount = 0;
  int64_t itemId = 0;
};

Q_DECLARE_METATYPE(StartCourseInfo)
