#pragma once

#include <cstdint>
#include <string>

// One lesson of a class course's income, price in yuan.
struct IncomeItemInfo {
  std::u16string title;
  double price = 0.0;
  int64_t startTime = 0;
  int64_t endTime = 0;
  std::string id;
  std::string courseId;
};
