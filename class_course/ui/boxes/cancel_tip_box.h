#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The small box under the detail page's cancel hint: when a course can be
// cancelled, and the button that starts it. It closes when it loses the focus.
class CancelTipBox : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 369;
  static constexpr int kHeight = 200;

  explicit CancelTipBox(QWidget* parent = nullptr);

  QLabel* TipLabel() const { return lb_tip_; }
  QPushButton* CancelButton() const { return btn_cancel_; }

signals:
  // The teacher pressed "取消课程"; the page asks for confirmation.
  void SignalCancelClass();

protected:
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  QLabel* lb_tip_ = nullptr;
  QPushButton* btn_cancel_ = nullptr;
};
