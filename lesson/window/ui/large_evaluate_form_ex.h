#pragma once

#include "foundation/records/bill_info.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class EvaluateFormEx;

// Holds the evaluation form right after a lesson that may still be rated and
// refuses to close until the evaluation has been submitted.
class LargeEvaluateFormEx : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 410;
  static constexpr int kHeight = 500;

  explicit LargeEvaluateFormEx(const BillInfo& bill, QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  // The evaluation was submitted: the window may close now, and does.
  void CloseAfterEvaluation();

  EvaluateFormEx* Form() const { return form_; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  BillInfo bill_;
  EvaluateFormEx* form_ = nullptr;
  bool close_allowed_ = false;
};

// Raises the open window (its lesson stays), or opens one for this lesson.
void ShowLargeEvaluateForm(const BillInfo& bill);
LargeEvaluateFormEx* GetLargeEvaluateForm();
