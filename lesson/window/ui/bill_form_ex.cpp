/*
 * Shows what a lesson earned: its income, the service fee and the real income. The constructor
 * only keeps the amounts, and InitWindow builds the widgets and writes the amounts into them.
 * ShowBillForm raises a bill that is already open or makes a new one, then has it placed next to
 * the summary. Open bills are found by their window class name, and both buttons end in close().
 */
#include "lesson/window/ui/bill_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/widgets/widget_effects.h"
#include "foundation/window_class_names.h"
#include "lesson/window/ui/after_lesson_windows.h"
#include "lesson/window/ui/notice_parts.h"
#include "lesson/window/ui/registered_window.h"
#include "lesson/window/ui/window_title_bar.h"

// The label and button members are filled in InitWindow, so they can't be used on a form that has
// only been constructed.
BillFormEx::BillFormEx(double real_income, double service_fee, double lesson_income,
                       QWidget* parent)
    : BaseWindow(parent),
      real_income_(real_income),
      service_fee_(service_fee),
      lesson_income_(lesson_income) {}

// GetBillForm searches with this same constant, so the two must change together or an open bill
// would no longer be found.
std::u16string BillFormEx::GetWindowClassName() const { return window_class_names::kBillFormEx; }

std::u16string BillFormEx::GetWindowId() const { return window_class_names::kBillFormEx; }

// Adds the caption on the left and an empty amount on the right, pushed apart by the stretch. The
// returned label gets its text at the end of InitWindow and belongs to the form.
QLabel* BillFormEx::AddAmountRow(QVBoxLayout* body, const QString& caption) {
  auto* row = new QHBoxLayout;
  row->addWidget(MakeNamedLabel("lb_text_3", caption, this));
  row->addStretch();
  QLabel* amount = MakeNamedLabel("lb_text_152", QString(), this);
  row->addWidget(amount);
  body->addLayout(row);
  return amount;
}

void BillFormEx::InitWindow() {
  setWindowFlags(Qt::FramelessWindowHint);
  // Leaves the area outside the rounded corners see-through; the visible background comes from
  // paintEvent.
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(QObject::tr("BILL_FORM_WINDOW_TITLE"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const WindowTitleBar title = MakeWindowTitleBar(QString::fromUtf8("上课收入明细"), true, this);
  close_ = title.close;
  column->addWidget(title.bar);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(60, 0, 60, 35);
  body->setSpacing(17);
  auto* headline = new QVBoxLayout;
  headline->setContentsMargins(0, 35, 0, 15);
  headline->setSpacing(15);
  headline->addWidget(MakeNamedLabel("lb_text_150", QObject::tr("TEA_BILL_FORM_LB_REAL_PAY"), this),
                      0, Qt::AlignCenter);
  headline_ = MakeNamedLabel("lb_text_151", QString(), this);
  headline->addWidget(headline_, 0, Qt::AlignCenter);
  body->addLayout(headline);
  lesson_income_label_ = AddAmountRow(body, QObject::tr("TEA_BILL_FORM_LB_FEIYONG"));
  service_fee_label_ = AddAmountRow(body, QObject::tr("TEA_BILL_FORM_LB_FUWUFEI"));
  // An empty label one pixel high serves as the line between the two items above and the resulting
  // income.
  QLabel* separator = MakeNamedLabel("lb_seprator_4", QString(), this);
  separator->setFixedSize(260, 1);
  body->addWidget(separator);
  real_income_label_ = AddAmountRow(body, QObject::tr("TEA_BILL_FORM_LB_SHIJI"));
  column->addLayout(body);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = MakeConfirmButton(QObject::tr("COMMON_OK_0"), this);
  buttons->addWidget(ok_);
  buttons->addStretch();
  column->addLayout(buttons);
  column->addStretch();

  setFixedSize(kWidth, kHeight);
  SetDropShadow(0, 2, 6, QColor(0, 0, 0, 20), this);

  // Amounts show without their sign; the fee always as a deduction.
  const double fee = std::fabs(service_fee_);
  lesson_income_label_->setText(FormatYuan(std::fabs(lesson_income_)));
  // The flag is true only for a fee other than zero: -5 and 5 both pass 5 with true, while 0
  // passes false and isn't marked as a deduction.
  service_fee_label_->setText(FormatYuan(fee, fee > 0));
  real_income_label_->setText(FormatYuan(std::fabs(real_income_)));
  // Copied from the row's label, so the headline and the last row can't show different texts.
  headline_->setText(real_income_label_->text());

  connect(ok_, &QPushButton::clicked, this, &BillFormEx::SlotClose);
  connect(close_, &QPushButton::clicked, this, &BillFormEx::SlotClose);
}

// Both buttons share this slot, so confirming and closing have the same effect.
void BillFormEx::SlotClose() { close(); }

void BillFormEx::paintEvent(QPaintEvent*) { PaintRoundedBackground(this, 4, 4); }

void ShowBillForm(double real_income, double service_fee, double lesson_income) {
  // An open bill is only raised and keeps the amounts it was made with; the arguments count only
  // for a new window.
  if (!RaiseOpenWindow(GetBillForm())) {
    OpenRegisteredWindow<BillFormEx>(real_income, service_fee, lesson_income);
  }
  // Comes last because the placement looks the bill up and needs it to be visible; it also runs
  // when an open bill was just raised.
  PlaceAfterLessonWindows();
}

BillFormEx* GetBillForm() {
  return FindRegisteredWindow<BillFormEx>(window_class_names::kBillFormEx);
}
