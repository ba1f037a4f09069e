/*
 * Fills the common balance panel with the general balance: the constructor sets the fixed texts
 * and the button, and ShowBalance, called by the base class, applies each successful answer.
 */
#include "bill/ui/basic_bill_info_form_ex.h"

#include <QLabel>
#include <QPushButton>

#include "bill/ui/bill_texts.h"
#include "foundation/literal_text.h"
#include "login/ui/show_qrcode_box.h"

BasicBillInfoFormEx::BasicBillInfoFormEx(QWidget* parent) : BalancePanel(parent) {
  setObjectName("wid_bill_basic_bg");
  ImageLabel()->setObjectName("lb_bill_basic_icon");
  TitleLabel()->setText(QObject::tr("BILL_BASIC_INFO_LB_TITLE_BALANCE"));
  NoteLabel()->setText(QObject::tr("BILL_BASIC_INFO_LB_TEXT_BALANCE"));
  ActionButton()->setText(QStringLiteral("提现"));
  connect(ActionButton(), &QPushButton::clicked, this,
          &BasicBillInfoFormEx::SlotShowWithdrawWindow);
}

void BasicBillInfoFormEx::SlotShowWithdrawWindow() {
  ShowQrcodeBoxWindow(GetLiteralTextW("your_security_use_app"));
}

void BasicBillInfoFormEx::ShowBalance(const BillBasicInfo& info) {
  // Puts the full amount up at once; the count replaces it with 0 at its first tick, 25 ms later,
  // and climbs back.
  SlotSetLbBalanceVal(info.balance);
  StartBalanceCountUp(info.balance);
  NoteLabel()->setText(info.showTips ? QString::fromStdU16String(info.balanceTips) : QString());
}
