#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One finished one-to-one lesson as the evaluation and income windows show it.
struct BillInfo {
  int64_t courseId = 0;
  std::string portraitUrl;
  bool canAppraise = false;
  double payAmount = 0.0;
  std::string name;
  double teacherAmount = 0.0;
  double dealCharge = 0.0;
};

Q_DECLARE_METATYPE(BillInfo)
Q_DECLARE_METATYPE(std::vector<BillInfo>)
