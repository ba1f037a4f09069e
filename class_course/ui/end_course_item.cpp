/*
 * Fills the card of a finished course and lets a cancelled one be deleted. The phase decides both
 * the state text and whether the button shows; a click asks first, and only an OK emits the
 * signal, leaving the deletion to its receiver.
 */
#include "class_course/ui/end_course_item.h"

#include <QLabel>

#include "foundation/literal_text.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/message_facade.h"

EndCourseItem::EndCourseItem(QWidget* parent)
    : BaseCourseItem({"lb_text_307", "lb_text_369", false}, parent) {
  child_title_->hide();
  connect(Button(), &QPushButton::clicked, this, &EndCourseItem::SlotBtnDeleteClicked);
}

void EndCourseItem::SetCourseInfo(const ClassCourseDetailInfo& info) {
  FillCommon(info, QString::fromUtf8("： "));
  // Any other phase, even an empty one, counts as ended and hides the button.
  const bool cancelled = info.phase == "cancel";
  state_->setText(cancelled ? GetLiteralText("course_cancel") : GetLiteralText("course_end"));
  Button()->setVisible(cancelled);
}

void EndCourseItem::SlotBtnDeleteClicked() {
  // Copied before asking, so the answer applies to the course shown at the click.
  const std::string id = GetCourseId();
  ShowMsgConfirmBox(GetLiteralTextW("sure_want_delete_class"),
                    ToWeakCallback([this, id](int answer) {
                      if (answer == kMsgBoxOk) {
                        emit SignalDeleteCourse(id);
                      }
                    }),
                    GetLiteralTextW("delete"), GetLiteralTextW("delete"),
                    GetLiteralTextW("cancel"), true, GetMainWindow());
}
