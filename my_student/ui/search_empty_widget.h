#pragma once

#include <QWidget>

class QLabel;

// What the search page shows when a search found nobody: a picture and a line.
class SearchEmptyWidget : public QWidget {
  Q_OBJECT

public:
  explicit SearchEmptyWidget(QWidget* parent = nullptr);

  QLabel* TextLabel() const { return label_2_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* label_2_ = nullptr;
};
