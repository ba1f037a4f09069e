#pragma once

#include <QWidget>

class QPushButton;

// The small window beside a capture selection with a cancel and a confirm
// button. It only reports the clicks; the capture overlay shows, moves and hides it.
class CaptureIconsForm : public QWidget {
  Q_OBJECT

public:
  explicit CaptureIconsForm(QWidget* parent = nullptr);

  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CloseButton() const { return close_; }

signals:
  void SignalConfirm();
  void SignalClose();

private:
  QPushButton* confirm_ = nullptr;
  QPushButton* close_ = nullptr;
};
