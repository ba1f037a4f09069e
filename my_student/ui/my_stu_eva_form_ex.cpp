/*
 * Shows one lesson record as a row of fixed size with two buttons. SetEvaluateInfo fills the
 * labels and keeps the course id, the score and the evaluation text, which the button slots read
 * when they are clicked. It must therefore run before the buttons have anything to show; until
 * then the id and score are 0 and the text is empty.
 */
#include "my_student/ui/my_stu_eva_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/string_util.h"
#include "foundation/time_value.h"
#include "my_student/ui/evaluate_detail_form_ex.h"
#include "my_student/ui/styled_background.h"
#include "my_student/ui/view_note_form_ex.h"

namespace {

// Plain text format makes Qt show titles and subjects as they were received, even when they
// contain something that looks like markup.
QLabel* RowLabel(const char* style_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(style_name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The stretch at the end takes up the spare width, so the second label follows the first directly
// instead of drifting to the right.
QHBoxLayout* RowLine(int spacing, QLabel* first, QLabel* second) {
  auto* line = new QHBoxLayout();
  line->setSpacing(spacing);
  line->addWidget(first);
  line->addWidget(second);
  line->addStretch(1);
  return line;
}

}  // namespace

MyStuEvaFormEx::MyStuEvaFormEx(QWidget* parent) : QWidget(parent) {
  setObjectName("wid_1");
  auto* main_layout = new QVBoxLayout(this);
  main_layout->setContentsMargins(15, 0, 5, 0);
  // This stretch and its twin below the row share the spare height equally, which centres the
  // contents in the 90 pixels.
  main_layout->addStretch(1);
  auto* main_layout1 = new QHBoxLayout();
  main_layout->addLayout(main_layout1);
  main_layout->addStretch(1);
  lb_title_ = RowLabel("lb_text_21", this);
  lb_subject_ = RowLabel("lb_text_304", this);
  lb_grade_ = RowLabel("lb_text_4", this);
  lb_time_ = RowLabel("lb_text_4", this);
  auto* lines = new QVBoxLayout();
  lines->addLayout(RowLine(9, lb_title_, lb_subject_));
  lines->addLayout(RowLine(6, lb_grade_, lb_time_));
  main_layout1->addLayout(lines);
  btn_open_note_ = new QPushButton(QObject::tr("MY_STU_EVA_BTN_OPEN_NOTE"), this);
  btn_open_note_->setObjectName("btn_10");
  btn_open_note_->setFixedSize(80, 29);
  btn_open_appraise_ = new QPushButton(QObject::tr("MY_STU_EVA_BTN_OPEN_APPRAISE"), this);
  btn_open_appraise_->setObjectName("btn_14");
  btn_open_appraise_->setFixedSize(88, 36);
  auto* buttons = new QVBoxLayout();
  auto* note_row = new QHBoxLayout();
  note_row->setContentsMargins(4, 0, 0, 0);
  note_row->addWidget(btn_open_note_);
  buttons->addLayout(note_row);
  buttons->addWidget(btn_open_appraise_);
  main_layout1->addLayout(buttons);
  QPalette white = palette();
  white.setBrush(QPalette::Window, Qt::white);
  setPalette(white);
  // The white window brush is filled in before paintEvent runs, so the styled background is drawn
  // over an opaque white ground.
  setAutoFillBackground(true);
  setFixedSize(460, 90);
  for (QPushButton* button : {btn_open_note_, btn_open_appraise_}) {
    button->setCursor(Qt::PointingHandCursor);
  }
  connect(btn_open_appraise_, &QPushButton::clicked, this, &MyStuEvaFormEx::SlotOpenAppraise);
  connect(btn_open_note_, &QPushButton::clicked, this, &MyStuEvaFormEx::SlotOpenNote);
}

// The record is taken by value so that its evaluation text can be moved into the row. The title,
// subject and grade are read after that move, which is fine because they are separate members.
void MyStuEvaFormEx::SetEvaluateInfo(EvaluateInfo info) {
  TimeFields fields;
  TimeValue::FromTimeT(info.gmtBegin).ToFields(fields, true);
  // Zero padding keeps the width even: 9:07 on 5 March 2024 reads "2024/03/05 09:07".
  lb_time_->setText(QString::asprintf("%04d/%02d/%02d %02d:%02d", fields.year, fields.month,
                                      fields.day_of_month, fields.hour, fields.minute));
  course_id_ = info.courseId;
  score_ = info.appraiseScore;
  evaluation_ = std::move(info.appraiseContent);
  lb_title_->setText(QString::fromStdU16String(info.title));
  lb_subject_->setText("#" + QString::fromStdU16String(info.subject) + "#");
  lb_grade_->setText(QString::fromStdU16String(info.grade));
}

// The evaluation is shown from what the row already keeps; no request is made here.
void MyStuEvaFormEx::SlotOpenAppraise() { ShowEvaluateDetailForm(score_, evaluation_); }

// The row keeps no notes, only the course id, which is passed on as text.
void MyStuEvaFormEx::SlotOpenNote() { ShowViewNoteForm(Int64ToString(course_id_), "online-course"); }

// A QWidget subclass does not draw its style sheet background unless its paintEvent does so.
void MyStuEvaFormEx::paintEvent(QPaintEvent* /*event*/) { PaintStyledBackground(this); }
