#pragma once

#include "class_course/ui/invite_course_item.h"

// An ongoing course: the state of its current lesson and that lesson's title.
class GoingCourseItem : public InviteCourseItem {
  Q_OBJECT

public:
  explicit GoingCourseItem(QWidget* parent = nullptr);

  void SetCourseInfo(const ClassCourseDetailInfo& info) override;
};
