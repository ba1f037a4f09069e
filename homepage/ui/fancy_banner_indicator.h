#pragma once

#include <QWidget>

// One dot under the banner: blue for the current picture, grey otherwise.
// Hovering it is enough to pick its picture.
class FancyBannerIndicator : public QWidget {
  Q_OBJECT

public:
  explicit FancyBannerIndicator(QWidget* parent = nullptr);

  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }

signals:
  void SignalEntered();

protected:
  void enterEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  bool selected_ = false;
};
