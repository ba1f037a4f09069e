/*
 * Turns a button click into a signal with the course id and a screen position.
 */
#include "class_course/ui/invite_course_item.h"

InviteCourseItem::InviteCourseItem(const Look& look, QWidget* parent)
    : BaseCourseItem(look, parent) {
  connect(Button(), &QPushButton::clicked, this, &InviteCourseItem::SlotBtnInviteClicked);
}

void InviteCourseItem::SlotBtnInviteClicked() {
  QPushButton* button = Button();
  // Ten pixels above the bottom edge: an 80 by 30 button gives (40, 20).
  const QPoint below(button->width() / 2, button->height() - 10);
  emit SignalShowQrcode(GetCourseId(), button->mapToGlobal(below));
}
