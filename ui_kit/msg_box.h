#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

#include "ui_kit/window_drag.h"

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The answer a message box reports to its callback.
enum MsgBoxAnswer { kMsgBoxOk = 0, kMsgBoxCancel = 1, kMsgBoxOther = 2 };
using MsgBoxCallback = std::function<void(int answer)>;

// The frameless question box with OK, cancel and an optional third button.
// Its callback runs once, while the box closes, with the answer; the box then
// deletes itself.
class MsgBox : public QDialog {
  Q_OBJECT

public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 150;

  explicit MsgBox(QWidget* parent = nullptr);

  void SetContent(const QString& title, const QString& text, const QString& ok_text,
                  const QString& cancel_text, bool show_close);
  void SetContentThreeButtons(const QString& title, const QString& text, const QString& ok_text,
                              const QString& cancel_text, const QString& other_text);
  // Bold headline above the text, at a fixed box size.
  void SetHeadlineContent(const QSize& size, const QString& title, const QString& text,
                          const QString& ok_text, const QString& cancel_text,
                          const QString& headline);
  // As the headline box, with the exclamation icon before the headline.
  void SetAlertContent(const QSize& size, const QString& title, const QString& text,
                       const QString& ok_text, const QString& cancel_text,
                       const QString& unused_text, const QString& headline);
  void SetCallback(const MsgBoxCallback& callback) { callback_ = callback; }
  void StartTimer(int seconds);

  QPushButton* OkButton() const { return ok_button_; }
  QPushButton* CancelButton() const { return cancel_button_; }
  QPushButton* OtherButton() const { return other_button_; }
  QPushButton* CloseButton() const { return close_button_; }
  QLabel* TitleLabel() const { return title_label_; }
  QLabel* TextLabel() const { return text_label_; }
  QLabel* HeadlineLabel() const { return headline_label_; }
  QLabel* IconLabel() const { return icon_label_; }
  const QTimer& AutoCloseTimer() const { return timer_; }

public slots:
  void SlotOkOperate();
  void SlotCancelOperate();
  void SlotOtherOperate();
  void timeOver();
  // Escape closes like the close button.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void BuildForm();
  void CloseWithAnswer(int answer);
  int FinalAnswer() const;

  QFrame* frame_ = nullptr;
  QWidget* title_bar_ = nullptr;
  QLabel* title_label_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QLabel* icon_label_ = nullptr;
  QLabel* headline_label_ = nullptr;
  QLabel* text_label_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* other_button_ = nullptr;

  WindowDrag drag_;
  QTimer timer_;
  MsgBoxCallback callback_;
  int answer_ = kMsgBoxCancel;
  bool closing_ = false;
  bool answered_ = false;
};
