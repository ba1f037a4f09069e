#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/records/evaluation_info.h"

// The appraisals of one lesson, or of a teacher on the home page.
struct BaseEvaluationInfo {
  int all = 0;
  int perfect = 0;
  int good = 0;
  int bad = 0;
  int totalParent = 0;
  std::vector<EvaluationInfo> courseAppraiseList;
  // The teacher's appraisals, a page at a time.
  std::vector<AppraiseItemInfo> appraiseList;
  std::u16string title;
  int64_t endTime = 0;
  int64_t startTime = 0;
  double averageScore = 0.0;
  std::string goodRate;
};

Q_DECLARE_METATYPE(BaseEvaluationInfo)
