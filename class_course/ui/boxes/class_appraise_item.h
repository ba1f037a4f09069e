/*
 * Declares a card widget of fixed width that is filled by a single setter and lets callers reach
 * its parts through getters.
 */
#pragma once

#include <QWidget>

#include "foundation/records/evaluation_info.h"

class CustomHeadFormEx;
class CustomStarFormEx;
class QLabel;

// One parent's evaluation of a lesson: portrait, name, stars and score, the
// comment and the date.
class ClassAppraiseItem : public QWidget {
  Q_OBJECT

public:
  // The evaluation box is 450 wide with a right margin of 2, which leaves 8 pixels beside a card
  // for the scroll bar.
  static constexpr int kWidth = 440;

  explicit ClassAppraiseItem(QWidget* parent = nullptr);

  void SetAppraiseInfo(const EvaluationInfo& info);

  QLabel* NameLabel() const { return lb_name_; }
  QLabel* DateLabel() const { return lb_date_; }
  QLabel* AppraiseLabel() const { return lb_appraise_; }
  QLabel* ScoreLabel() const { return lb_score_; }
  CustomStarFormEx* Stars() const { return stars_; }
  CustomHeadFormEx* Head() const { return head_; }

private:
  // These are created once in the constructor and owned through Qt's parent links, so nothing here
  // deletes them.
  CustomHeadFormEx* head_ = nullptr;
  CustomStarFormEx* stars_ = nullptr;
  QLabel* lb_name_ = nullptr;
  QLabel* lb_date_ = nullptr;
  QLabel* lb_appraise_ = nullptr;
  QLabel* lb_score_ = nullptr;
};
