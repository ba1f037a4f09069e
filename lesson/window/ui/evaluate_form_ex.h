#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "foundation/records/bill_info.h"
#include "platform/nbase/weak_callback.h"

class BigStarFormEx;
class CustomHeadFormEx;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The teacher rates the student of a finished lesson (one to five stars) and
// writes a comment; the form sends both and reports the outcome. One request
// at a time: a second click while one is under way does nothing. A failed
// request still ends the evaluation, with the failure text.
class EvaluateFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 380;
  static constexpr int kToastSeconds = 3;
  static constexpr int kResultSeconds = 3;
  // The character that stands for an object (a picture) inside a text.
  static constexpr char16_t kObjectReplacement = u'\uFFFC';

  explicit EvaluateFormEx(const BillInfo& bill, QWidget* parent = nullptr);

  // The next lesson: the lesson labels change, the rating and comment stay.
  void SetBillInfo(const BillInfo& bill);

  int Score() const { return score_; }
  int64_t CourseId() const { return bill_.courseId; }
  bool IsSubmitting() const { return submitting_; }
  BigStarFormEx* Stars() const { return stars_; }
  QLabel* NameLabel() const { return name_; }
  QLabel* FeeLabel() const { return fee_; }
  QLabel* RatingText() const { return rating_; }
  QLabel* ScoreText() const { return score_text_; }
  QPlainTextEdit* CommentEdit() const { return comment_; }
  QPushButton* SubmitButton() const { return submit_; }
  QPushButton* BillButton() const { return bill_button_; }

signals:
  void SignalSubmitAppraise(int code, std::u16string message);
  void SignalCloseEvaluate();
  void SignalSetStandardAppraise(std::u16string text);

public slots:
  void SlotStarPercent(int score);
  void SlotSubmit();
  void SlotOpenBillForm();
  void SlotSubmitAppraise(int code, std::u16string message);
  void SlotGetStandardEva();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildTop(QVBoxLayout* column);
  void BuildRating(QVBoxLayout* column);

  BillInfo bill_;
  int standard_code_ = -1;
  int score_ = 5;
  bool submitting_ = false;
  CustomHeadFormEx* head_ = nullptr;
  BigStarFormEx* stars_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* fee_ = nullptr;
  QLabel* rating_ = nullptr;
  QLabel* score_text_ = nullptr;
  QPlainTextEdit* comment_ = nullptr;
  QPushButton* submit_ = nullptr;
  QPushButton* bill_button_ = nullptr;
};
