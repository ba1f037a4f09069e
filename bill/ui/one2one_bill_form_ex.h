/*
 * A bill window tied for life to one record id, which serves both as its window id and as the
 * filter on incoming answers.
 */
#pragma once

#include <cstdint>
#include <string>

#include "foundation/records/bill_one2one.h"
#include "ui_kit/base_window.h"

class QLabel;
// Only declared here, which is why the destructor is defined in the source file.
struct BillWindowFrame;

// The bill of one one-to-one lesson: income, deal type, time, price, minutes,
// fee and service charge. It fills only from the answer for its own bill.
class One2OneBillFormEx : public BaseWindow {
  Q_OBJECT

public:
  static constexpr char16_t kClassName[] = u"One2OneBillFormEx";

  explicit One2OneBillFormEx(int64_t record_id, QWidget* parent = nullptr);
  ~One2OneBillFormEx() override;

  std::u16string GetWindowClassName() const override { return kClassName; }
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  // Uses the texts only when neither is empty.
  void SetTitle(const std::u16string& title, const std::u16string& sub_title);

  QLabel* TitleLabel() const;
  QLabel* AmountLabel() const { return lb_amount_; }
  QLabel* TypeLabel() const { return lb_type_; }
  QLabel* GmtLabel() const { return lb_gmt_; }
  QLabel* PriceLabel() const { return lb_price_; }
  QLabel* DuringLabel() const { return lb_during_; }
  QLabel* FeeLabel() const { return lb_fee_; }
  QLabel* ServiceLabel() const { return lb_service_; }

public slots:
  // A bill with another trade number is ignored; code 0 fills the rows, any other code shows msg.
  void SlotShowDetailBillInfo(int code, std::u16string msg, const BillOne2One& bill);

private:
  void ShowBill(const BillOne2One& bill);

  int64_t record_id_;
  // Owned by the window; TitleLabel reads its label through it.
  std::unique_ptr<BillWindowFrame> frame_;
  // The constructor sets this and the labels below from the frame's rows; the nulls last only
  // until then.
  QLabel* lb_amount_ = nullptr;
  QLabel* lb_type_ = nullptr;
  QLabel* lb_gmt_ = nullptr;
  QLabel* lb_price_ = nullptr;
  QLabel* lb_during_ = nullptr;
  QLabel* lb_fee_ = nullptr;
  QLabel* lb_service_ = nullptr;
};
