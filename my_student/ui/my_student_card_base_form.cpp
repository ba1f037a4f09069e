/*
 * Lays out one notice card from the record given at construction and sends a click on its button
 * through SlotClickJumpShow to the virtual JumpShow, where a derived card puts its own action.
 */
#include "my_student/ui/my_student_card_base_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "ui_kit/message_facade.h"

// The parameter is moved into card_, so the body must read the texts from card_ and not from card.
MyStudentCardBaseForm::MyStudentCardBaseForm(StuCardInfo card, QWidget* parent)
    : QWidget(parent), card_(std::move(card)) {
  setObjectName("StuCardInfoForm");
  auto* vertical = new QVBoxLayout(this);
  vertical->setSpacing(0);
  vertical->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  vertical->addLayout(row);
  lb_icon_ = new QLabel(this);
  lb_icon_->setObjectName("lb_icon_warn");
  lb_icon_->setFixedSize(16, 16);
  row->addWidget(lb_icon_);
  lb_remind_ = new QLabel(this);
  lb_remind_->setObjectName("lb_text_426");
  lb_remind_->setTextFormat(Qt::PlainText);
  lb_remind_->setText(QString::fromStdString(card_.msg));
  row->addWidget(lb_remind_);
  btn_show_ = new QPushButton(QString::fromStdString(card_.buttonMsg), this);
  btn_show_->setObjectName("btn_38");
  btn_show_->setFixedSize(78, 20);
  btn_show_->setCursor(Qt::PointingHandCursor);
  // The button is built for every card and merely hidden when the card has none, so Button() is
  // never null.
  btn_show_->setVisible(card_.hasButton);
  row->addWidget(btn_show_);
  row->addStretch(1);
  connect(btn_show_, &QPushButton::clicked, this, &MyStudentCardBaseForm::SlotClickJumpShow);
}

// The connection targets this non-virtual slot; a derived card overrides only JumpShow and is
// still reached, because the virtual call is made at the click, long after construction.
void MyStudentCardBaseForm::SlotClickJumpShow() { JumpShow(); }

void MyStudentCardBaseForm::JumpShow() {
  ShowTimedMsgBox(GetLiteralTextW("page_no_jump"), u"提示", 3);
}
