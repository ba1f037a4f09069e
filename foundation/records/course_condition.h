#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// What the service allows for a new series course; the defaults hold until
// the service's conditions arrive.
struct CourseCondition {
  bool authorization = false;
  std::string message;
  int64_t minStartTime = 0;
  int64_t maxStartTime = 0;
  int maxEverydayItem = 0;
  bool valid = false;
  std::string defaultGrade;
  double minPrice = 10.0;
  double techRatio = 1.0;
  std::vector<double> priceList;
  std::vector<int> minStuNum;
  std::vector<int> maxStuNum;
  double stuNumRatio = 0.3;
  bool discount = false;
};

Q_DECLARE_METATYPE(CourseCondition)
