#pragma once

#include <QString>

#include "ui_kit/hint_tip_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The error-book name form inside the hint panel: caption, a one-line input of
// at most 20 characters, where the new courseware will be found, cancel and
// confirm. Its owner's callback hears 0 and the name, or 1 on cancel.
class MsgTipFormEx : public HintTipForm {
  Q_OBJECT

public:
  static constexpr int kMaxNameLength = 20;

  explicit MsgTipFormEx(QWidget* parent = nullptr);

  void SetConfirmCallback(const ConfirmCallback& callback) override;

  // The name as it will be sent, or empty when it may not be a name: nothing,
  // only blanks, or more than 20 characters.
  static QString AcceptedName(const QString& text);

  QLineEdit* Input() const { return le_input_; }
  QPushButton* CancelButton() const { return btn_cancel_; }
  QPushButton* ConfirmButton() const { return btn_confirm_; }

public slots:
  void SlotCancel();
  void SlotConfirm();

private:
  ConfirmCallback callback_;
  QLineEdit* le_input_ = nullptr;
  QPushButton* btn_cancel_ = nullptr;
  QPushButton* btn_confirm_ = nullptr;
};
