/*
 * Fills the card of a course not yet begun, with the buyer count set between two texts and the
 * lesson title hidden.
 */
#include "class_course/ui/waiting_course_item.h"

#include <QLabel>

#include "foundation/literal_text.h"

WaitingCourseItem::WaitingCourseItem(QWidget* parent)
    : InviteCourseItem({"lb_text_307", "lb_text_369", true}, parent) {
  child_title_->hide();
}

void WaitingCourseItem::SetCourseInfo(const ClassCourseDetailInfo& info) {
  FillCommon(info, GetLiteralText("colon"));
  // Zero buyers show as 0.
  state_->setText(GetLiteralText("already_have") + QString::number(info.enrollCount) +
                  GetLiteralText("people_buy"));
}
