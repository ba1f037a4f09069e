/*
 * Builds the common balance panel and carries a balance from BillManager to the label. An answer
 * arrives in SlotShowTeaBalance, which hands a successful one to the subclass through ShowBalance.
 * The subclass may call StartBalanceCountUp; each figure of the count then leaves as
 * SignalSetLbBalanceVal and comes back to SlotSetLbBalanceVal, the one place that formats it.
 */
#include "bill/ui/balance_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

#include "bill/bill_manager.h"
#include "bill/ui/balance_count_up.h"
#include "bill/ui/bill_texts.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"

BalancePanel::BalancePanel(QWidget* parent)
    : QWidget(parent),
      lb_title_(MakeLabel("lb_text_28", this, QSize(0, 20))),
      lb_balance_(MakeLabel("lb_text_58", this, QSize(0, 37), QStringLiteral("--元"))),
      lb_note_(BillTexts::PlainLabel(this, "lb_text_6")),
      lb_image_(MakeLabel("lb_image", this, QSize(70, 70))),
      btn_action_(MakeButton("btn_bill_recharge", this, QSize(80, 28))),
      lb_space_(MakeLabel("lb_space", this, QSize(80, 28))),
      count_up_(std::make_unique<BalanceCountUp>([this](double value) {
        emit SignalSetLbBalanceVal(value);
      })) {
  setFixedSize(392, 185);
  lb_balance_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lb_note_->setFixedHeight(18);
  // As large as the action button and in the same column, so a panel can show it in the button's
  // place without moving the icon above. Hidden widgets take no room in a layout.
  lb_space_->hide();

  auto* main = new QHBoxLayout(this);
  main->setSpacing(0);
  main->setContentsMargins(30, 0, 20, 20);
  auto* left = new QVBoxLayout();
  left->setSpacing(0);
  left->setContentsMargins(0, 0, 6, 0);
  left->addWidget(lb_title_);
  auto* figure = new QHBoxLayout();
  figure->setSpacing(0);
  figure->setContentsMargins(0, 0, 0, 5);
  figure->addWidget(lb_balance_);
  figure->addStretch(1);
  left->addLayout(figure);
  auto* note = new QHBoxLayout();
  note->setSpacing(8);
  note->addWidget(lb_note_);
  left->addLayout(note);
  auto* right = new QVBoxLayout();
  right->setSpacing(0);
  right->setContentsMargins(0, 0, 0, 0);
  auto* image = new QVBoxLayout();
  image->setContentsMargins(5, 0, 0, 0);
  image->addWidget(lb_image_);
  auto* action = new QVBoxLayout();
  action->setSpacing(0);
  action->setContentsMargins(0, 8, 2, 0);
  action->addWidget(btn_action_);
  action->addWidget(lb_space_);
  right->addLayout(image);
  right->addLayout(action);
  main->addLayout(left, 1);
  main->addLayout(right);

  // Each panel listens for itself, so one balance request updates every panel that exists.
  connect(&BillManager::GetInstance(), &BillManager::SignalGetTeaBalanceEnd, this,
          &BalancePanel::SlotShowTeaBalance);
  connect(this, &BalancePanel::SignalSetLbBalanceVal, this, &BalancePanel::SlotSetLbBalanceVal);
}

// Defined here because the unique_ptr needs the complete BalanceCountUp to delete it, and the
// header only declares that class.
BalancePanel::~BalancePanel() = default;

void BalancePanel::SetCountUpTimer(std::unique_ptr<DelayTimer> timer) {
  count_up_->SetTimer(std::move(timer));
}

void BalancePanel::SlotShowTeaBalance(int code, std::u16string msg, const BillBasicInfo& info) {
  // A failed answer knows no balance: before the first answer it would show
  // the teacher a balance of 0.00 yuan.
  if (code != 0) {
    ShowTimedMsgBox(msg, QObject::tr("COMMON_VEXA").toStdU16String(), 3);
    return;
  }
  ShowBalance(info);
}

void BalancePanel::SlotSetLbBalanceVal(double value) {
  // Two decimals and the unit, replacing the dashes that stand here until the first successful
  // answer.
  lb_balance_->setText(BillTexts::Fixed(value, 2) + QObject::tr("COMMON_YUAN"));
}

void BalancePanel::StartBalanceCountUp(double target) { count_up_->Start(target); }

// A QWidget subclass does not paint its style sheet background by itself; drawing PE_Widget with
// the style makes the rules for the panel's object name visible.
void BalancePanel::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}
