/*
 * Draws a fixed-size month header and keeps the keys of its month and the one after. SetYearMonth
 * changes title and keys together, so they agree; SetIncome touches only the amount. Both keys are
 * 0 until a month is set.
 */
#include "bill/ui/month_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

#include "bill/month_key.h"
#include "bill/ui/bill_texts.h"
#include "foundation/literal_text.h"

MonthBar::MonthBar(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), income_(new QLabel(this)) {
  setFixedSize(kWidth, kHeight);
  setObjectName("wid_bill_month_bk");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(18, 0, 0, 0);
  layout->setSpacing(0);
  title_->setFixedWidth(156);
  title_->setObjectName("lb_text_425");
  income_->setFixedWidth(126);
  income_->setAlignment(Qt::AlignCenter);
  income_->setObjectName("lb_text_426");
  layout->addWidget(title_);
  layout->addWidget(income_);
  // The empty label takes the width left over, 780 - 18 - 156 - 126 = 480 pixels, which keeps the
  // other two at the left.
  layout->addWidget(new QLabel(this));
}

void MonthBar::SetYearMonth(int year, int month) {
  month_key_ = MakeMonthKeyOf(year, month);
  next_month_key_ = NextMonthKeyOf(year, month);
  title_->setText(QString::number(year) + GetLiteralText("year") + QString::number(month) +
                  GetLiteralText("monthly_income"));
}

void MonthBar::SetIncome(double yuan) {
  income_->setText(BillTexts::Fixed(yuan, 2) + GetLiteralText("element"));
}

void MonthBar::paintEvent(QPaintEvent* /*event*/) {
  // A QWidget subclass does not paint its style-sheet background by itself; without this the rule
  // for the object name would not show.
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
