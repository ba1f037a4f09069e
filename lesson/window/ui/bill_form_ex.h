#pragma once

#include "ui_kit/base_window.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// What a one-to-one lesson earned: the lesson income, the platform's service
// fee and the real income that remains. One window at a time.
class BillFormEx : public BaseWindow {
  Q_OBJECT

public:
  static constexpr int kWidth = 380;
  static constexpr int kHeight = 376;

  BillFormEx(double real_income, double service_fee, double lesson_income,
             QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  QLabel* HeadlineAmount() const { return headline_; }
  QLabel* LessonIncomeAmount() const { return lesson_income_label_; }
  QLabel* ServiceFeeAmount() const { return service_fee_label_; }
  QLabel* RealIncomeAmount() const { return real_income_label_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CloseButton() const { return close_; }

public slots:
  void SlotClose();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* AddAmountRow(QVBoxLayout* body, const QString& caption);

  double real_income_;
  double service_fee_;
  double lesson_income_;
  QLabel* headline_ = nullptr;
  QLabel* lesson_income_label_ = nullptr;
  QLabel* service_fee_label_ = nullptr;
  QLabel* real_income_label_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Raises the open bill window (its amounts stay), or opens one with these.
void ShowBillForm(double real_income, double service_fee, double lesson_income);
BillFormEx* GetBillForm();
