#pragma once

#include "bill/ui/balance_panel.h"

// The general balance with its tips and the withdraw button, which sends the
// teacher to the mobile app.
class BasicBillInfoFormEx : public BalancePanel {
  Q_OBJECT

public:
  explicit BasicBillInfoFormEx(QWidget* parent = nullptr);

public slots:
  void SlotShowWithdrawWindow();

protected:
  void ShowBalance(const BillBasicInfo& info) override;
};
