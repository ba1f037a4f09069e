#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One student who attended a class-course lesson, with what was paid.
struct BillClassCourseStudent {
  std::u16string studentName;
  int64_t totalTime = 0;
  double totalFee = 0.0;
};

using BillClassCourseStudentVec = std::vector<BillClassCourseStudent>;

Q_DECLARE_METATYPE(BillClassCourseStudent)
Q_DECLARE_METATYPE(BillClassCourseStudentVec)
