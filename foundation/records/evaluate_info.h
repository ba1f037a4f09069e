#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One online lesson of a student with the student's appraisal of it.
struct EvaluateInfo {
  int64_t courseId = 0;
  int32_t appraiseScore = 0;  // -1 not appraised
  int64_t gmtBegin = 0;
  std::u16string appraiseContent;
  std::u16string title;
  std::u16string grade;
  std::u16string subject;
};

Q_DECLARE_METATYPE(EvaluateInfo)
Q_DECLARE_METATYPE(std::vector<EvaluateInfo>)
