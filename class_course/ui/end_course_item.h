#pragma once

#include "class_course/ui/base_course_item.h"
#include "platform/nbase/weak_callback.h"

// An ended course; a cancelled one can be deleted after a confirmation.
class EndCourseItem : public BaseCourseItem, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit EndCourseItem(QWidget* parent = nullptr);

  void SetCourseInfo(const ClassCourseDetailInfo& info) override;
  void SlotBtnDeleteClicked();

signals:
  void SignalDeleteCourse(std::string courseId);
};
