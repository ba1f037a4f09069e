#pragma once

#include <cstdint>

#include "foundation/records/bill_detail_info.h"
#include "ui_kit/row_list_entry.h"

// One line of the bill list: a month bar, a bill, the empty-state page or the
// text at the end.
class BillListEntry : public RowListEntry {
public:
  enum class Kind { kMonthBar, kBill, kBlank, kBottom };

  explicit BillListEntry(Kind kind) : kind_(kind) {}

  Kind GetKind() const { return kind_; }

  // Bills.
  BillDetailInfo bill;
  // Month bars; the income shows once the statistics name the month.
  int year = 0;
  int month = 0;
  bool hasIncome = false;
  double income = 0.0;

private:
  Kind kind_;
};
