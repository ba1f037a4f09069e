#pragma once

#include <QLabel>

// One picture of the banner; a left click reports itself.
class FancyBannerPage : public QLabel {
  Q_OBJECT

public:
  explicit FancyBannerPage(QWidget* parent = nullptr);

signals:
  void SignalClicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
};
