#pragma once

#include <QWidget>

class QLabel;

// Shown in place of the demand cards when the first page holds none: a
// picture with one or two centred lines under it.
class CaseEmptyFormEx : public QWidget {
  Q_OBJECT

public:
  explicit CaseEmptyFormEx(QWidget* parent = nullptr);

  // One line of text: the upper line shows it, the lower one is emptied.
  void SetText(const QString& text);

  QLabel* UpperLabel() const { return label_2_; }
  QLabel* LowerLabel() const { return label_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* lb_img_;
  QLabel* label_2_;
  QLabel* label_;
};
