/*
 * Builds a vertically centred column of picture, two lines and a button to stand in for an empty
 * list. SetSingleText reshapes the same widgets into the small form instead of building others. A
 * click on the button leaves through TransferStation, which asks for another page of the main
 * window.
 */
#include "my_student/ui/my_stu_empty_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "my_student/ui/styled_background.h"
#include "shell/navigation/transfer_station.h"
#include "ui_kit/style_refresh.h"

namespace {

// Equal stretches on both sides keep the widget in the middle. The row has no parent until the
// caller adds it to a layout, which then owns it.
QHBoxLayout* EmptyCentredRow(QWidget* widget) {
  auto* row = new QHBoxLayout();
  row->setSpacing(0);
  row->addStretch(1);
  row->addWidget(widget);
  row->addStretch(1);
  return row;
}

}  // namespace

MyStuEmptyFormEx::MyStuEmptyFormEx(QWidget* parent) : QWidget(parent) {
  setObjectName("wid_1");
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  auto* main_layout = new QVBoxLayout(this);
  main_layout->setSpacing(10);
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->addStretch(1);
  lb_img_ = new QLabel(this);
  lb_img_->setObjectName("lb_blank_image");
  lb_img_->setFixedSize(200, 185);
  lb_img_->setContentsMargins(-10, 0, 0, 0);
  main_layout->addLayout(EmptyCentredRow(lb_img_));
  label_2_ = new QLabel(QObject::tr("MY_STU_EMPTY_LABEL2"), this);
  label_2_->setObjectName("lb_text_305");
  label_ = new QLabel(GetLiteralText("text_grab_orders"), this);
  label_->setObjectName("lb_text_305");
  // label_2_ goes in first and so is the upper line, the one SetSingleText keeps. Plain text
  // format stops Qt from reading anything in the lines as markup.
  for (QLabel* line : {label_2_, label_}) {
    line->setTextFormat(Qt::PlainText);
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    main_layout->addLayout(EmptyCentredRow(line));
  }
  btn_grab_order_ = new QPushButton(QString::fromUtf8("立即抢单"), this);
  btn_grab_order_->setObjectName("btn_37");
  btn_grab_order_->setFixedSize(136, 44);
  main_layout->addSpacing(20);
  main_layout->addLayout(EmptyCentredRow(btn_grab_order_));
  main_layout->addStretch(1);
  connect(btn_grab_order_, &QPushButton::clicked, this, &MyStuEmptyFormEx::ClickGrabOrders);
}

void MyStuEmptyFormEx::SetSingleText(const QString& text) {
  lb_img_->setFixedSize(120, 111);
  lb_img_->setContentsMargins(-10, 0, 0, 0);
  // Changing the object name alone does not make Qt apply the style rules of the new name, so the
  // change goes through the refreshing helper.
  SetObjectNameAndRefresh(lb_img_, "lb_blank_image_s");
  label_2_->setText(text);
  // The second line is emptied but stays in the layout, while the button is hidden.
  label_->clear();
  btn_grab_order_->hide();
}

void MyStuEmptyFormEx::ClickGrabOrders() {
  // Page 0, sub-page 0; the null pointer means that no student goes with the switch.
  emit TransferStation::GetInstance()->SignalSwitchWidget(0, 0, nullptr);
}

void MyStuEmptyFormEx::paintEvent(QPaintEvent* /*event*/) { PaintStyledBackground(this); }
