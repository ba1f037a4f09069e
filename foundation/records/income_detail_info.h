#pragma once

#include <QMetaType>
#include <string>
#include <vector>

#include "foundation/records/income_item_info.h"

// The income of one class course; deduction is zero or negative.
struct IncomeDetailInfo {
  std::string courseId = "-1";
  double totalPrice = 0.0;
  double realIncome = 0.0;
  double deduction = 0.0;
  int enrollNum = 0;
  std::vector<IncomeItemInfo> courseItems;
};

Q_DECLARE_METATYPE(IncomeDetailInfo)
