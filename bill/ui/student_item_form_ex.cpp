/*
 * Builds a fixed-height row of three labels above a separator and fills it from one student's
 * record. The labels have no placeholder text here, so SetStudentInfo must run before the row has
 * anything to show.
 */
#include "bill/ui/student_item_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "bill/ui/bill_texts.h"
#include "ui_kit/widget_factory.h"

StudentItemFormEx::StudentItemFormEx(QWidget* parent)
    : QWidget(parent),
      name_(BillTexts::PlainLabel(this, "lb_my_student_text_item")),
      time_(BillTexts::PlainLabel(this, "lb_my_student_text_item")),
      cost_(BillTexts::PlainLabel(this, "lb_my_student_text_item")) {
  setFixedHeight(37);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  // The factors 2, 2 and 1 give name and time about two fifths of the width each and the cost one
  // fifth.
  row->addWidget(name_, 2);
  row->addWidget(time_, 2);
  row->addWidget(cost_, 1);
  column->addLayout(row);
  // Goes into the outer column after the row, so it lies below the labels.
  column->addWidget(MakeLabel("lb_seprator_dotted_2", this, QSize(0, 1)));
}

void StudentItemFormEx::SetStudentInfo(const BillClassCourseStudent& student) {
  name_->setText(QString::fromStdU16String(student.studentName));
  time_->setText(QString::number(student.totalTime) +
                 QObject::tr("COMMON_MINUTES"));
  cost_->setText(BillTexts::Fixed(student.totalFee, 2) +
                 QObject::tr("COMMON_YUAN"));
}
