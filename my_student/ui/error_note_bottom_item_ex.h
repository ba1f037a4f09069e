#pragma once

#include <QWidget>

class QPushButton;

// The error-note page's action bar: a hint line, "生成错题课件" and the
// tutoring call.
class ErrorNoteBottomItemEx : public QWidget {
  Q_OBJECT

public:
  // The hint line above the two 56-pixel buttons and their margins.
  static constexpr int kHeight = 110;

  explicit ErrorNoteBottomItemEx(QWidget* parent = nullptr);

  void SetButtonsEnabled(bool enabled);

  QPushButton* CreateButton() const { return btn_create_; }
  QPushButton* CallButton() const { return btn_start_call_; }

signals:
  void SignalCreateErrorNote();
  void SignalStartCallErrorNote();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPushButton* btn_create_ = nullptr;
  QPushButton* btn_start_call_ = nullptr;
};
