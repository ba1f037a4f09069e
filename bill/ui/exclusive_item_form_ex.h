/*
 * A list row that takes a whole record at once and exposes its labels for reading.
 */
#pragma once

#include <QWidget>

#include "foundation/records/exclusive_bill_info.h"

class QLabel;

// One related account of the exclusive-balance list: name, grade, province, balance.
class ExclusiveItemFormEx : public QWidget {
public:
  // The limit in pixels at which SetExclusiveInfo elides the name.
  static constexpr int kNameWidth = 80;

  explicit ExclusiveItemFormEx(QWidget* parent = nullptr);

  void SetExclusiveInfo(const ExclusiveBillInfo& info);

  QLabel* NameLabel() const { return lb_name_; }
  QLabel* GradeLabel() const { return lb_grade_; }
  QLabel* ProvinceLabel() const { return lb_province_; }
  QLabel* BalanceLabel() const { return lb_balance_; }

private:
  // The row's layout makes the labels children of this widget, so Qt deletes them.
  QLabel* lb_name_;
  QLabel* lb_grade_;
  QLabel* lb_province_;
  QLabel* lb_balance_;
};
