#pragma once

#include <QWidget>
#include <cstdint>

class QLabel;

// The header row of one month in the bill list: the month and its income.
class MonthBar : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 780;
  static constexpr int kHeight = 36;

  explicit MonthBar(QWidget* parent = nullptr);

  void SetYearMonth(int year, int month);
  void SetIncome(double yuan);

  int64_t MonthKey() const { return month_key_; }
  int64_t NextMonthKey() const { return next_month_key_; }
  QLabel* TitleLabel() const { return title_; }
  QLabel* IncomeLabel() const { return income_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* title_;
  QLabel* income_;
  int64_t month_key_ = 0;
  int64_t next_month_key_ = 0;
};
