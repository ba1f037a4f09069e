#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "ui_kit/hint_tip_form.h"

class QLabel;
class QPushButton;

// A white panel over the darkened main window: title, text, cancel and confirm,
// and an embedded form of a higher subsystem. Closing hides it; its owner may
// show it again.
class HintFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 368;
  static constexpr int kHeight = 206;
  static constexpr int kTitleHeight = 40;

  // The answer callback hears 0 for confirm and 1 for cancel.
  using AnswerCallback = std::function<void(int answer)>;

  HintFormEx(int width, int height, const QString& title, const QString& text, bool darken,
             const AnswerCallback& callback, bool show_cancel, QWidget* parent);

  void SetTipFormCallback(const HintTipForm::ConfirmCallback& callback);
  void SetTitleText(const QString& text);
  void SetContentText(const QString& text);
  void SetCancelButton(const std::u16string& text, int width);
  void SetConfirmButton(const std::u16string& text, int width);
  void SetCancelVisible(bool visible);
  void SetConfirmVisible(bool visible);

  QLabel* TitleLabel() const { return title_label_; }
  QLabel* TextLabel() const { return text_label_; }
  QPushButton* CancelButton() const { return cancel_button_; }
  QPushButton* ConfirmButton() const { return confirm_button_; }
  QPushButton* CloseButton() const { return close_button_; }
  HintTipForm* TipForm() const { return tip_form_; }

public slots:
  void SlotClose();
  void SlotCancel();
  void SlotConfirm();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildForm(int width);
  void Answer(int answer);

  QLabel* title_label_ = nullptr;
  QLabel* text_label_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QPushButton* confirm_button_ = nullptr;
  HintTipForm* tip_form_ = nullptr;
  AnswerCallback callback_;
};
