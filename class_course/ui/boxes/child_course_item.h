#pragma once

#include <QWidget>

#include "foundation/records/class_course_item_info.h"

class QLabel;
class QPushButton;

// One lesson of a course's outline: title, date and hours, and for a finished
// lesson the button that opens its evaluations.
class ChildCourseItem : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 806;
  static constexpr int kHeight = 64;

  explicit ChildCourseItem(QWidget* parent = nullptr);

  void SetCourseItem(const ClassCourseItemInfo& lesson);

  QLabel* TitleLabel() const { return lb_child_title_; }
  QLabel* TimeLabel() const { return lb_course_time_; }
  QLabel* StatusLabel() const { return lb_status_; }
  QLabel* BlankLabel() const { return lb_blank_; }
  QPushButton* EvaluationButton() const { return btn_evaluation_; }

public slots:
  void SlotShowEvaluation();

private:
  ClassCourseItemInfo lesson_;
  QLabel* lb_child_title_ = nullptr;
  QLabel* lb_course_time_ = nullptr;
  QLabel* lb_status_ = nullptr;
  QLabel* lb_blank_ = nullptr;
  QPushButton* btn_evaluation_ = nullptr;
};
