#pragma once

#include <QWidget>

#include "foundation/records/income_item_info.h"

class QLabel;

// One paid lesson of a course's income: title, amount and the lesson's time.
class ClassIncomeItem : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 56;

  explicit ClassIncomeItem(QWidget* parent = nullptr);

  void SetIncomeInfo(const IncomeItemInfo& item);

  QLabel* TitleLabel() const { return lb_course_title_; }
  QLabel* IncomeLabel() const { return lb_income_; }
  QLabel* TimeLabel() const { return lb_time_; }

private:
  QLabel* lb_course_title_ = nullptr;
  QLabel* lb_income_ = nullptr;
  QLabel* lb_time_ = nullptr;
};
