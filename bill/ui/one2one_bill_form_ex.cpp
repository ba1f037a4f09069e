/*
 * Opens one window per bill record and fills it when the bill arrives. ShowOne2OneBillForm looks
 * the window up by record id, and only when there is none does it create one, title it and request
 * the bill. The answer comes back as a BillManager signal that reaches every connected bill
 * window, and each keeps only the one whose trade number is its own.
 */
#include "bill/ui/one2one_bill_form_ex.h"

#include <QLabel>
#include <QVBoxLayout>

#include "bill/bill_manager.h"
#include "bill/ui/bill_texts.h"
#include "bill/ui/bill_window_frame.h"
#include "bill/ui/bill_windows.h"
#include "foundation/string_util.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/window_registry.h"

// The frame is built in the initializer list because the body already adds rows to it. Amount,
// deal and money rows go into three columns with a line between them.
One2OneBillFormEx::One2OneBillFormEx(int64_t record_id, QWidget* parent)
    : BaseWindow(parent),
      record_id_(record_id),
      frame_(std::make_unique<BillWindowFrame>(this, 24)) {
  QVBoxLayout* amount = frame_->AddColumn(0);
  lb_amount_ = frame_->AddValueRow(amount, QObject::tr("ONE_2_ONE_BILL_LB_TITLE_AMOUNT"), "lb_text_150");
  frame_->AddLine("lb_seprator_4");
  QVBoxLayout* deal = frame_->AddColumn(16);
  lb_type_ = frame_->AddValueRow(deal, QObject::tr("ONE_2_ONE_BILL_LB_TITLE_TYPE"), "lb_text_3");
  lb_gmt_ = frame_->AddValueRow(deal, QObject::tr("ONE_2_ONE_BILL_LB_TITLE_GMT"), "lb_text_3");
  frame_->AddLine("lb_seprator_dotted_2");
  QVBoxLayout* money = frame_->AddColumn(16);
  lb_price_ = frame_->AddValueRow(money, QObject::tr("ONE_2_ONE_BILL_LB_TITLE_PRICE"), "lb_text_3");
  lb_during_ = frame_->AddValueRow(money, QObject::tr("ONE_2_ONE_BILL_LB_TITLE_DURING"), "lb_text_3");
  lb_fee_ = frame_->AddValueRow(money, QObject::tr("ONE_2_ONE_BILL_LB_TITLE_FEE"), "lb_text_3");
  lb_service_ = frame_->AddValueRow(money, QObject::tr("ONE_2_ONE_BILL_LB_TITLE_SERVICE"), "lb_text_3");
}

// Defined here because destroying the unique_ptr needs the full BillWindowFrame type, which the
// header only declares.
One2OneBillFormEx::~One2OneBillFormEx() = default;

// GetOne2OneBillForm builds its search key the same way; if the two differed, an open window would
// not be found.
std::u16string One2OneBillFormEx::GetWindowId() const { return Int64ToStringW(record_id_); }

QLabel* One2OneBillFormEx::TitleLabel() const { return frame_->title; }

void One2OneBillFormEx::InitWindow() {
  setObjectName("wid_1");
  setWindowTitle(QObject::tr("ONE_2_ONE_BILL_WINDOW_TITLE"));
  setFixedWidth(412);
  frame_->Finish(this, false);
  // With this window as the receiver, Qt drops the connection when the window is destroyed, so a
  // late answer cannot reach it.
  connect(&BillManager::GetInstance(), &BillManager::SignalGetOne2OneBillEnd, this,
          &One2OneBillFormEx::SlotShowDetailBillInfo);
}

void One2OneBillFormEx::SetTitle(const std::u16string& title, const std::u16string& sub_title) {
  // Both texts are needed: title "A" with sub-title "B" gives "B-A", while one alone falls back to
  // the standard texts.
  if (!title.empty() && !sub_title.empty()) {
    const QString text = QString::fromStdU16String(sub_title + u"-" + title);
    setWindowTitle(text);
    frame_->title->setText(text);
    return;
  }
  setWindowTitle(QObject::tr("ONE_2_ONE_WINDOW_TITLE"));
  frame_->title->setText(QObject::tr("ONE_2_ONE_LB_TITLE"));
}

void One2OneBillFormEx::SlotShowDetailBillInfo(int code, std::u16string msg,
                                               const BillOne2One& bill) {
  // Checked before the code, so a failed request shows its message only in the window it belongs
  // to.
  if (bill.tradeNo != record_id_) {
    return;
  }
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", 3);
    // Empty texts select the standard title; the value rows stay as they were.
    SetTitle(u"", u"");
    return;
  }
  ShowBill(bill);
}

void One2OneBillFormEx::ShowBill(const BillOne2One& bill) {
  const QString yuan = QObject::tr("COMMON_YUAN");
  // Zero gets a plus sign too, and the small tolerance keeps a rounding residue just below zero on
  // that side; -3 gets none.
  lb_amount_->setText((bill.teacherGet > -0.000001 ? "+" : "") + BillTexts::Fixed(bill.teacherGet, 2) +
                      yuan);
  lb_type_->setText(QString::fromStdU16String(bill.dealType));
  lb_gmt_->setText(BillTexts::LocalMinuteText(bill.createTime));
  lb_price_->setText(BillTexts::Fixed(bill.price, 1) + QObject::tr("COMMON_PRICE_UNIT"));
  // Six significant digits without trailing zeros: 45.0 reads as 45 and 45.5 as 45.5.
  lb_during_->setText(QString::number(bill.add_teach_time, 'g', 6) + QObject::tr("COMMON_MINUTES"));
  lb_fee_->setText(BillTexts::Fixed(bill.totalFee, 2) + yuan);
  // The minus is fixed text, so a dealCharge of 3 is shown as a deduction.
  lb_service_->setText("-" + BillTexts::Fixed(bill.dealCharge, 2) + yuan);
}

One2OneBillFormEx* GetOne2OneBillForm(int64_t record_id) {
  // The cast gives null both when no window is registered and when it has another type; callers
  // read null as not open.
  return qobject_cast<One2OneBillFormEx*>(WindowRegistry::GetInstance().GetWindow(
      One2OneBillFormEx::kClassName, Int64ToStringW(record_id)));
}

void ShowOne2OneBillForm(int64_t record_id, const std::u16string& title,
                         const std::u16string& sub_title) {
  One2OneBillFormEx* window = GetOne2OneBillForm(record_id);
  if (window == nullptr) {
    window = new One2OneBillFormEx(record_id);
    window->Create();
    window->SetTitle(title, sub_title);
    // Only a new window sends the request; one already open keeps its title and contents, and the
    // new title texts are ignored.
    BillManager::GetInstance().GetOne2OneBill(record_id);
  }
  // show() does nothing on a window that is already visible, so it is hidden first to be shown
  // afresh.
  window->hide();
  window->show();
}
