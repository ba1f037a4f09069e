#pragma once

#include <QWidget>

class QLabel;

// Covers the board until the class starts: the writing tools work only after.
class WidBeforeClassFormEx : public QWidget {
  Q_OBJECT

public:
  explicit WidBeforeClassFormEx(QWidget* parent);

  QLabel* NoteLabel() const { return lb_note_; }

signals:
  void SignalOnBtnStartClassClicked();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* lb_note_ = nullptr;
};
