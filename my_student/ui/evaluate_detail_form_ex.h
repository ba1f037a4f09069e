#pragma once

#include <string>

#include "ui_kit/base_window.h"

class CustomStarFormEx;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

// How the student rated one past lesson: the score as a number and as stars,
// a verdict by the score and the written comment. Exists once; opening another
// lesson refills it.
class EvaluateDetailFormEx : public BaseWindow {
  Q_OBJECT

public:
  static constexpr char16_t kWindowKey[] = u"EvaluateDetailFormEx";

  EvaluateDetailFormEx(double score, std::u16string comment, QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override { return kWindowKey; }
  std::u16string GetWindowId() const override { return kWindowKey; }
  void InitWindow() override;

  void SetEvaluation(double score, std::u16string comment);
  void Refresh();

  QLabel* Verdict() const { return lb_peer_eva_text_; }
  QLabel* ScoreLabel() const { return lb_score_; }
  QLabel* BlankNotice() const { return blank_notice_; }
  QTextEdit* Comment() const { return tx_comment_; }
  CustomStarFormEx* Stars() const { return stars_; }

public slots:
  void SlotClicked();

private:
  void ShowBlankNotice();

  double score_;
  std::u16string comment_;
  QWidget* frame_ = nullptr;
  QWidget* wid_title_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QLabel* lb_peer_appraise_ = nullptr;
  QLabel* lb_peer_eva_text_ = nullptr;
  QLabel* lb_zonghepingfen_ = nullptr;
  QLabel* lb_score_ = nullptr;
  QLabel* lb_ketangpingyu_ = nullptr;
  QTextEdit* tx_comment_ = nullptr;
  CustomStarFormEx* stars_ = nullptr;
  QLabel* blank_notice_ = nullptr;
};

// Finds or creates the window, fills it and brings it to the front.
EvaluateDetailFormEx* ShowEvaluateDetailForm(double score, const std::u16string& comment);
// The verdict band of a score, 0 to 4; -1 for an unrated lesson and in the
// gaps between the bands, where the verdict on show stays.
int EvaluateVerdictBand(double score);
QString EvaluateVerdictText(int band);
