#pragma once

#include <cstdint>
#include <string>

// One parent's appraisal of a lesson.
struct EvaluationInfo {
  int64_t gmtAppraise = 0;
  double score = 0.0;
  std::u16string message;
  std::u16string parentName;
  std::string parentPortrait;
};

// One parent's appraisal on the teacher's home page: the same fields.
using AppraiseItemInfo = EvaluationInfo;
