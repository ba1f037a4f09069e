#pragma once

#include "class_course/ui/invite_course_item.h"

// A course not started yet: how many have bought it.
class WaitingCourseItem : public InviteCourseItem {
  Q_OBJECT

public:
  explicit WaitingCourseItem(QWidget* parent = nullptr);

  void SetCourseInfo(const ClassCourseDetailInfo& info) override;
};
