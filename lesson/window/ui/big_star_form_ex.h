#pragma once

#include <QWidget>

class QProgressBar;

// The evaluation's five-star bar, 210 x 32, all stars lit at first. When
// editable, a press chooses 0 to 5 stars from where it lands.
class BigStarFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 210;
  static constexpr int kHeight = 32;

  // The stars a press at x chooses (0 left of the first star).
  static int StarsAt(int x);
  // The bar's value for a number of stars.
  static int ValueOf(int stars);

  explicit BigStarFormEx(bool editable, QWidget* parent = nullptr);

  int Value() const;
  QProgressBar* Bar() const { return bar_; }

signals:
  // Carries the number of stars, 0 to 5.
  void SignalPercent(int stars);

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  QProgressBar* bar_;
  bool editable_;
};
