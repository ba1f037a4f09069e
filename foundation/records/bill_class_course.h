#pragma once

#include <QMetaType>
#include <cstdint>

#include "foundation/records/bill_class_course_student.h"

// One class-course bill; times in Unix seconds, money in yuan.
struct BillClassCourse {
  int64_t tradeNo = 0;
  double teacherGet = 0.0;
  int64_t startTime = 0;
  double dealCharge = 0.0;
  int64_t duration = 0;
  double totalFee = 0.0;
  BillClassCourseStudentVec listenRecords;
};

Q_DECLARE_METATYPE(BillClassCourse)
