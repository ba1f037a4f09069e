#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "foundation/records/income_detail_info.h"

class ClassIncomeItem;
class FlowLayout;
class QLabel;
class QPushButton;

// The box "收入明细" over the main window: what a course has earned, the
// platform's fee, the paying students and one row per paid lesson.
class IncomeListBox : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 450;
  static constexpr int kHeight = 446;

  explicit IncomeListBox(QWidget* parent = nullptr);

  // Opens a box for the course over the main window behind its dark cover;
  // null without a main window.
  static IncomeListBox* Open(const std::string& classCourseId);

  void ShowIncomeList(const std::string& classCourseId);
  void ResetTexts();

  std::vector<ClassIncomeItem*> Items() const;
  QLabel* RealIncomeLabel() const { return lb_real_income_; }
  QLabel* IncomeLabel() const { return lb_income_; }
  QLabel* ServiceLabel() const { return lb_service_; }
  QLabel* BuyCountLabel() const { return lb_buy_count_; }
  QPushButton* CloseButton() const { return btn_close_; }

public slots:
  void SlotClose();
  void SlotGetIncomeDetailEnd(int code, std::u16string msg, std::string courseId,
                              const IncomeDetailInfo& info);

private:
  void SetBuyCount(int count);

  FlowLayout* item_layout_ = nullptr;
  QWidget* wid_income_list_ = nullptr;
  QLabel* lb_real_income_ = nullptr;
  QLabel* lb_income_ = nullptr;
  QLabel* lb_service_ = nullptr;
  QLabel* lb_buy_count_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  // The course asked for while its answer is due; empty once it came.
  std::string waiting_course_id_;
};
