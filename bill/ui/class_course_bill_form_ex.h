/*
 * Declares the window for a class course bill, which the window registry finds by class name and
 * record id. Construction builds the widgets, InitWindow connects the window to the bill manager,
 * and the slot filters answers before ShowBill displays them.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/records/bill_class_course.h"
#include "ui_kit/base_window.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;
class StudentItemFormEx;
struct BillWindowFrame;

// The bill of one class course with the students who attended. It fills only
// from the answer for its own bill.
class ClassCourseBillFormEx : public BaseWindow {
  Q_OBJECT

public:
  // GetClassCourseBillForm searches under this name, so it must stay the one GetWindowClassName
  // returns.
  static constexpr char16_t kClassName[] = u"ClassCourseBillForm";

  explicit ClassCourseBillFormEx(int64_t record_id, QWidget* parent = nullptr);
  ~ClassCourseBillFormEx() override;

  std::u16string GetWindowClassName() const override { return kClassName; }
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  // Displays the bill as given; the caller makes sure it belongs to this window.
  void ShowBill(const BillClassCourse& bill);

  QLabel* IncomeLabel() const { return lb_income_; }
  QLabel* GmtTimeLabel() const { return lb_gmttime_; }
  QLabel* PriceLabel() const { return lb_price_; }
  QLabel* TotalTimeLabel() const { return lb_total_time_; }
  QLabel* TotalIncomeLabel() const { return lb_total_income_; }
  QLabel* ServiceCostLabel() const { return lb_service_cost_; }
  // In the bill's order. The next ShowBill schedules these rows for deletion, so do not keep the
  // pointers.
  QList<StudentItemFormEx*> StudentRows() const;

public slots:
  void SlotShowDetailBillForms(int code, std::u16string msg, const BillClassCourse& bill);

private:
  void BuildStudentTable();

  // Set at construction; serves both as the window id and as the filter for answers.
  int64_t record_id_;
  std::unique_ptr<BillWindowFrame> frame_;
  QLabel* lb_income_ = nullptr;
  QLabel* lb_type_ = nullptr;
  QLabel* lb_gmttime_ = nullptr;
  QLabel* lb_price_ = nullptr;
  QLabel* lb_total_time_ = nullptr;
  QLabel* lb_total_income_ = nullptr;
  QLabel* lb_service_cost_ = nullptr;
  QWidget* wid_students_ = nullptr;
  QVBoxLayout* layout_students_ = nullptr;
};
