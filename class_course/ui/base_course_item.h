#pragma once

#include <QPushButton>
#include <QWidget>
#include <string>

#include "foundation/records/class_course_detail_info.h"

class QFrame;
class QLabel;

// One course on the list page. The three kinds share this card's layout:
// title, target group, dates and state on the left, prices and one button on
// the right. A press outside the button opens the course.
class BaseCourseItem : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 394;
  static constexpr int kHeight = 192;

  // Keeps a copy of the record and fills the card.
  virtual void SetCourseInfo(const ClassCourseDetailInfo& info) = 0;
  virtual std::string GetCourseId() const;

  QLabel* StateLabel() const { return state_; }
  QLabel* ChildTitleLabel() const { return child_title_; }
  QLabel* SinglePriceLabel() const { return single_price_; }
  QLabel* GroupPriceLabel() const { return group_price_; }
  QLabel* GroupTitleLabel() const { return group_title_; }
  QLabel* CourseTimeLabel() const { return course_time_; }
  QPushButton* Button() const { return button_; }

signals:
  void SignalItemClicked(std::string courseId);

protected:
  // How a kind differs: the price labels' styles and the button.
  struct Look {
    const char* singleStyle;
    const char* groupStyle;
    bool invite;
  };

  BaseCourseItem(const Look& look, QWidget* parent);

  // Title, target group, prices and dates; colon follows the group caption.
  void FillCommon(const ClassCourseDetailInfo& info, const QString& colon);

  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  ClassCourseDetailInfo info_;
  QLabel* state_ = nullptr;
  QLabel* child_title_ = nullptr;

private:
  void BuildForm(const Look& look);

  QFrame* frame_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* people_ = nullptr;
  QLabel* course_time_ = nullptr;
  QLabel* single_title_ = nullptr;
  QLabel* single_price_ = nullptr;
  QLabel* group_title_ = nullptr;
  QLabel* group_price_ = nullptr;
  QPushButton* button_ = nullptr;
};
