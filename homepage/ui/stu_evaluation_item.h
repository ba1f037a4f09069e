#pragma once

#include <QWidget>

#include "foundation/records/evaluation_info.h"

class CustomHeadFormEx;
class CustomStarFormEx;
class QLabel;

// One parent's appraisal: portrait, name, stars, the text and its date. The row
// sizes itself to its wrapped text.
class StuEvaluationItem : public QWidget {
  Q_OBJECT

public:
  static constexpr int kRowWidth = 750;
  // Name line, gaps and date under the text.
  static constexpr int kExtraHeight = 56;

  explicit StuEvaluationItem(QWidget* parent = nullptr);

  void SetInfo(const AppraiseItemInfo& info);

  QLabel* NameLabel() const { return lb_name_; }
  QLabel* AppraiseLabel() const { return lb_appraise_; }
  QLabel* DateLabel() const { return lb_date_; }
  QLabel* ScoreLabel() const { return lb_score_; }
  CustomStarFormEx* Stars() const { return stars_; }

private:
  void SetAppraiseText(const std::u16string& message);

  CustomHeadFormEx* head_ = nullptr;
  CustomStarFormEx* stars_ = nullptr;
  QLabel* lb_name_ = nullptr;
  QLabel* lb_score_ = nullptr;
  QLabel* lb_appraise_ = nullptr;
  QLabel* lb_date_ = nullptr;
};
