#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>

// The service's answer to a new class course.
struct CreateCourseSuccessInfo {
  int64_t courseId = 0;
  std::u16string title;
  std::string coursePhase;
};

Q_DECLARE_METATYPE(CreateCourseSuccessInfo)
