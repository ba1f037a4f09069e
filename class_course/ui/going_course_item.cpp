/*
 * Fills the card of a running course, mapping the current lesson's phase to a state text and
 * showing its title shortened to fit.
 */
#include "class_course/ui/going_course_item.h"

#include <QLabel>

#include "foundation/literal_text.h"
#include "foundation/widgets/text_measure.h"

GoingCourseItem::GoingCourseItem(QWidget* parent)
    : InviteCourseItem({"lb_text_369", "lb_text_308", true}, parent) {}

void GoingCourseItem::SetCourseInfo(const ClassCourseDetailInfo& info) {
  FillCommon(info, QString::fromUtf8("： "));
  const std::string& phase = info.currentItem.phase;
  const QString state = phase == "in_use"    ? GetLiteralText("state_classing")
                       : phase == "out_use" ? GetLiteralText("current_class")
                       : phase == "waiting" ? GetLiteralText("next_class")
                                            : QString();
  // The colon is added only to a known state, so it never stands alone.
  if (!state.isEmpty()) {
    state_->setText(state + GetLiteralText("colon"));
  }
  // Without a current lesson the title is cleared, so a refilled card drops the earlier one.
  child_title_->setText(info.currentItem.id.empty()
                            ? QString()
                            : ElideTextToWidth(info.currentItem.title, 0, 14, 154, false));
}
