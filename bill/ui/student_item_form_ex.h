#pragma once

#include <QWidget>

#include "foundation/records/bill_class_course_student.h"

class QLabel;

// One student of a class-course bill: name, minutes and cost.
class StudentItemFormEx : public QWidget {
public:
  explicit StudentItemFormEx(QWidget* parent = nullptr);

  void SetStudentInfo(const BillClassCourseStudent& student);

  QLabel* NameLabel() const { return name_; }
  QLabel* TimeLabel() const { return time_; }
  QLabel* CostLabel() const { return cost_; }

private:
  QLabel* name_;
  QLabel* time_;
  QLabel* cost_;
};
