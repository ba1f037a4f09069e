/*
 * Lays out one list row of four labels in fixed proportions and fills it from a record. Every
 * label holds a placeholder until SetExclusiveInfo replaces all four texts together.
 */
#include "bill/ui/exclusive_item_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>

#include "bill/ui/bill_texts.h"
#include "foundation/widgets/text_measure.h"

ExclusiveItemFormEx::ExclusiveItemFormEx(QWidget* parent)
    : QWidget(parent),
      lb_name_(BillTexts::PlainLabel(this, "lb_text_501")),
      lb_grade_(BillTexts::PlainLabel(this, "lb_text_311")),
      lb_province_(BillTexts::PlainLabel(this, "lb_text_311")),
      lb_balance_(BillTexts::PlainLabel(this, "lb_text_401")) {
  setFixedHeight(48);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(0);
  row->setContentsMargins(37, 15, 52, 15);
  // The stretch factors add up to 20, so of 400 pixels inside the margins the name gets about 120
  // and the province about 80.
  row->addWidget(lb_name_, 6);
  row->addWidget(lb_grade_, 5);
  row->addWidget(lb_province_, 4);
  row->addWidget(lb_balance_, 5);
  for (QLabel* label : {lb_name_, lb_grade_, lb_province_, lb_balance_}) {
    label->setText(QObject::tr("COMMON_PLACEHOLDER_1"));
  }
}

void ExclusiveItemFormEx::SetExclusiveInfo(const ExclusiveBillInfo& info) {
  // Only the name is cut to a width; the other texts are set whole.
  lb_name_->setText(ElideTextToWidth(info.name, 0, 13, kNameWidth, false));
  lb_grade_->setText(QString::fromStdU16String(info.grade));
  lb_province_->setText(QString::fromStdU16String(info.province));
  lb_balance_->setText(BillTexts::Fixed(info.balance, 2));
}
