/*
 * Lays out one lesson as a row of title, time and status, with a last column that holds either the
 * evaluation button or a blank label. SetCourseItem copies the lesson, fills the texts and chooses
 * between the two. A later click opens the evaluation box with the course and lesson ids from that
 * copy.
 */
#include "class_course/ui/boxes/child_course_item.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "class_course/ui/boxes/class_evaluation_box.h"
#include "class_course/ui/boxes/lesson_time_text.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/widget_factory.h"

ChildCourseItem::ChildCourseItem(QWidget* parent) : QWidget(parent) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(6, 5, 6, 5);
  outer->setSpacing(0);
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("fr_1"));
  outer->addWidget(frame);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(20, 0, 26, 0);
  row->setSpacing(0);
  lb_child_title_ = MakeLabel(QStringLiteral("lb_text_321"), frame);
  lb_course_time_ = MakeLabel(QStringLiteral("lb_text_306"), frame);
  lb_status_ = MakeLabel(QStringLiteral("lb_text_310"), frame);
  // Given the button's width of 80, so the last column keeps its place when the button is hidden.
  lb_blank_ = MakeLabel(QStringLiteral("lb_blank"), frame, QSize(80, 0));
  btn_evaluation_ =
      MakeButton(QStringLiteral("btn_10"), frame, QSize(80, 28), QStringLiteral("查看评价"));
  btn_evaluation_->setStyleSheet(QStringLiteral("QPushButton{font-size:14px;}"));
  auto* last = new QHBoxLayout;
  last->setSpacing(0);
  last->addWidget(lb_blank_);
  last->addWidget(btn_evaluation_);
  // The stretch factors 7, 7, 2 and 1 share out the spare width.
  row->addWidget(lb_child_title_, 7);
  row->addWidget(lb_course_time_, 7);
  row->addWidget(lb_status_, 2);
  row->addLayout(last, 1);
  setFixedSize(kWidth, kHeight);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), frame);
  connect(btn_evaluation_, &QPushButton::clicked, this, &ChildCourseItem::SlotShowEvaluation);
}

void ChildCourseItem::SetCourseItem(const ClassCourseItemInfo& lesson) {
  lesson_ = lesson;
  lb_child_title_->setText(QString::fromStdU16String(lesson.title));
  lb_course_time_->setText(
      QString::fromStdU16String(LessonTimeText(lesson.startTime, lesson.endTime)));
  // Only the exact phase "end" counts as finished; for other values, an empty one included, the
  // status stays blank and the button is hidden.
  const bool finished = lesson.phase == "end";
  lb_status_->setText(finished ? GetLiteralText("finished") : QString());
  btn_evaluation_->setVisible(finished);
  lb_blank_->setVisible(!finished);
}

void ChildCourseItem::SlotShowEvaluation() {
  ClassEvaluationBox::Open(lesson_.courseId, lesson_.id);
}
