#pragma once

#include <QWidget>

#include "foundation/records/bill_detail_info.h"

class QLabel;
class QPushButton;

// One bill of the bill list: time, amount, name, status and the details button
// that opens the bill's window.
class BillItemFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kHeight = 49;
  static constexpr int kNameWidth = 220;

  explicit BillItemFormEx(QWidget* parent = nullptr);

  void SetBillItemInfo(const BillDetailInfo& bill);
  // Only these two kinds have a bill window.
  static bool HasBillWindow(const std::string& course_type);

  QLabel* TimeLabel() const { return lb_time_; }
  QLabel* MoneyLabel() const { return lb_money_; }
  QLabel* NameLabel() const { return lb_name_; }
  QLabel* StatusLabel() const { return lb_status_; }
  QPushButton* DetailsButton() const { return btn_details_; }
  QLabel* NullLabel() const { return lb_null_; }

public slots:
  void SlotShowDetailBill();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void PlaceColumns();

  BillDetailInfo bill_;
  QLabel* lb_time_;
  QLabel* lb_money_;
  QLabel* lb_name_;
  QLabel* lb_status_;
  QPushButton* btn_details_;
  QLabel* lb_null_;
};
