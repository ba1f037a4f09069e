#pragma once

#include "bill/ui/balance_panel.h"

// The total of the exclusive balances the teacher's students hold, with the
// button to the per-student list while the total is not zero.
class ExclusiveBillWidget : public BalancePanel {
  Q_OBJECT

public:
  explicit ExclusiveBillWidget(QWidget* parent = nullptr);

public slots:
  void SlotShowRechargeWindow();

protected:
  void ShowBalance(const BillBasicInfo& info) override;
};
