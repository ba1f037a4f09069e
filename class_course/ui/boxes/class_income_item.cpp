/*
 * Lays out one income row, with title and amount on the first line and the lesson's time below,
 * and fills it from a record with SetIncomeInfo.
 */
#include "class_course/ui/boxes/class_income_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "class_course/ui/boxes/lesson_time_text.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "ui_kit/widget_factory.h"

ClassIncomeItem::ClassIncomeItem(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 8, 0, 8);
  auto* line = new QHBoxLayout;
  lb_course_title_ = MakeLabel(QStringLiteral("lb_text_59"), this);
  lb_income_ = MakeLabel(QStringLiteral("lb_text_364"), this);
  lb_income_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The title takes the spare width, which pushes the amount to the right edge.
  line->addWidget(lb_course_title_, 1);
  line->addWidget(lb_income_);
  column->addLayout(line);
  lb_time_ = MakeLabel(QStringLiteral("lb_text_310"), this);
  column->addWidget(lb_time_);
  // Margins of 8 above and below leave 40 of the 56 pixels for the two lines of text.
  setFixedSize(kWidth, kHeight);
}

// The amount's format comes from the literal table and must take one floating-point value, the
// price. Another call overwrites all three texts.
void ClassIncomeItem::SetIncomeInfo(const IncomeItemInfo& item) {
  lb_course_title_->setText(QString::fromStdU16String(item.title));
  lb_income_->setText(
      QString::fromStdU16String(FormatWString(GetLiteralTextW("2f_yuan"), item.price)));
  lb_time_->setText(QString::fromStdU16String(LessonTimeText(item.startTime, item.endTime)));
}
