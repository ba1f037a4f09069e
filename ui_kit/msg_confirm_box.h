#pragma once

#include <QDialog>

#include "ui_kit/msg_box.h"

class QFrame;
class QLabel;
class QPushButton;

// The small confirmation dialog centred over its parent (or the desktop).
// Its callback runs once while it closes: 0 after OK, 1 otherwise.
class MsgConfirmBox : public QDialog {
  Q_OBJECT

public:
  static constexpr int kWidth = 264;
  static constexpr int kHeight = 152;

  explicit MsgConfirmBox(QWidget* parent = nullptr);

  // Sets the four texts as given (an empty OK text leaves the button empty)
  // and moves the box over its parent.
  void SetContent(const QString& title, const QString& text, const QString& ok_text,
                  const QString& cancel_text);
  void SetCallback(const MsgBoxCallback& callback) { callback_ = callback; }

  QPushButton* OkButton() const { return ok_button_; }
  QPushButton* CancelButton() const { return cancel_button_; }
  QLabel* TitleLabel() const { return title_label_; }
  QLabel* TextLabel() const { return text_label_; }

public slots:
  void SlotBtnCancelClicked();
  void SlotBtnOkClicked();
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildForm();
  void MoveOverParent();

  QFrame* frame_ = nullptr;
  QLabel* title_label_ = nullptr;
  QLabel* text_label_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  MsgBoxCallback callback_;
  int answer_ = kMsgBoxCancel;
  bool closing_ = false;
  bool answered_ = false;
};
