#pragma once

#include <QWidget>

#include "foundation/records/create_class_course_info.h"
#include "foundation/records/create_course_success_info.h"
#include "platform/nbase/weak_callback.h"

class ClassCourseCreateItem;
class FlowLayout;
class QPushButton;
class QScrollArea;

// The wizard's second step: one card per lesson of the pending course, where
// the teacher titles each lesson, then back to step 1 or create.
class ClassCourseCreateSeconde : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit ClassCourseCreateSeconde(QWidget* parent = nullptr);

  // Takes the manager's pending course and brings the cards in line with it.
  void LoadFromManager();
  void ClearItems();
  void BuildItems();

  const CreateClassCourseInfo& Pending() const { return pending_; }
  std::vector<ClassCourseCreateItem*> Items() const;
  QPushButton* CreateButton() const { return btn_create_; }
  QPushButton* PreviousButton() const { return btn_pre_; }

  void SlotCreateClassCourse(int code, std::u16string msg, const CreateCourseSuccessInfo& info);
  void SlotBtnPreClicked();
  void SlotBtnCreateClicked();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void AddItem(int index);
  void ShowLoading(bool show);

  CreateClassCourseInfo pending_;
  QScrollArea* scroll_area_ = nullptr;
  FlowLayout* itemLayout_ = nullptr;
  QPushButton* btn_pre_ = nullptr;
  QPushButton* btn_create_ = nullptr;
};
