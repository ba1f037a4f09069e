#pragma once

#include <QPoint>

#include "class_course/ui/base_course_item.h"

// A card whose button invites students: it asks for the course's QR box just
// under the button.
class InviteCourseItem : public BaseCourseItem {
  Q_OBJECT

public:
  void SlotBtnInviteClicked();

signals:
  void SignalShowQrcode(std::string courseId, QPoint globalPos);

protected:
  InviteCourseItem(const Look& look, QWidget* parent);
};
