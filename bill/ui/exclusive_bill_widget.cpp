/*
 * Shows a balance total on a panel and opens the detail list from its button. The constructor sets
 * the texts once; each later balance restarts the count-up and shows either the button or the
 * space label in its place. The list window is looked up in the window registry first, so repeated
 * clicks share one.
 */
#include "bill/ui/exclusive_bill_widget.h"

#include <QLabel>
#include <QPushButton>

#include "bill/ui/exclusive_bill_form_ex.h"
#include "ui_kit/window_registry.h"

ExclusiveBillWidget::ExclusiveBillWidget(QWidget* parent) : BalancePanel(parent) {
  setObjectName("wid_bill_exclusive_bg");
  ImageLabel()->setObjectName("lb_bill_exclusive_icon");
  TitleLabel()->setText(QObject::tr("BILL_BASIC_INFO_LB_TITLE_EXCLUSIVE"));
  NoteLabel()->setText(QObject::tr("BILL_BASIC_INFO_LB_TEXT_EXCLUSIVE"));
  ActionButton()->setText(QObject::tr("BILL_BASIC_INFO_BTN_DETAIL_EXCLUSIVE"));
  connect(ActionButton(), &QPushButton::clicked, this,
          &ExclusiveBillWidget::SlotShowRechargeWindow);
}

void ExclusiveBillWidget::SlotShowRechargeWindow() {
  QWidget* open = WindowRegistry::GetInstance().GetWindow(ExclusiveBillFormEx::kClassName,
                                                          ExclusiveBillFormEx::kClassName);
  if (open != nullptr) {
    open->activateWindow();
    return;
  }
  auto* window = new ExclusiveBillFormEx();
  window->Create();
  window->show();
}

void ExclusiveBillWidget::ShowBalance(const BillBasicInfo& info) {
  StartBalanceCountUp(info.totalRelBalance);
  // The total is a double, so zero is a band of a millionth either way: 0.0000005 counts as zero,
  // 0.01 does not.
  const bool zero = info.totalRelBalance >= -0.000001 && info.totalRelBalance <= 0.000001;
  ActionButton()->setVisible(!zero);
  SpaceLabel()->setVisible(zero);
}
