#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

// The title strip of the frameless lesson window: logo, title and the
// minimise, maximise/restore and close buttons. Closing asks the window's
// end-lesson question instead of closing it.
class ClassOnlineTopBarFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kHeight = 46;

  explicit ClassOnlineTopBarFormEx(QWidget* parent = nullptr);

  QLabel* TitleLabel() const { return lb_title_; }
  QPushButton* MinButton() const { return btn_min_; }
  QPushButton* MaxButton() const { return btn_max_; }
  QPushButton* CloseButton() const { return btn_close_; }

public slots:
  void SlotClickClose();
  void SlotClickMin();
  void SlotClickMax();

private:
  QLabel* lb_title_;
  QPushButton* btn_min_;
  QPushButton* btn_max_;
  QPushButton* btn_close_;
};
