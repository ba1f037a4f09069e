#pragma once

#include "ui_kit/base_window.h"

class QPushButton;
class QTextEdit;

// The teacher's opinion, at most kMaxLength characters, reported to the service
// as a "feedback" client log event in plain text.
class FeedbackFormEx : public BaseWindow {
  Q_OBJECT

public:
  static constexpr char16_t kClassName[] = u"FeedbackFormEx";
  static constexpr int kMaxLength = 1000;

  FeedbackFormEx();

  std::u16string GetWindowClassName() const override { return kClassName; }
  std::u16string GetWindowId() const override { return kClassName; }
  void InitWindow() override;

  QTextEdit* ContentEdit() const { return tx_content_; }
  QPushButton* SubmitButton() const { return btn_submit_; }

public slots:
  void SlotClose();
  void SlotSend();
  void SlotTextEditChanged();

private:
  void BuildForm();
  // Drops the characters just typed or pasted beyond the limit, before the cursor.
  void CutExcessText(int length);

  QWidget* wid_main_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QTextEdit* tx_content_ = nullptr;
  QPushButton* btn_submit_ = nullptr;
};

// Activates the open feedback window, or builds and shows a new one.
FeedbackFormEx* ShowFeedbackForm();
