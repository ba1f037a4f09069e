#pragma once

#include <QLabel>
#include <QPixmap>

class QTimer;

// A small image turned 15 degrees further on every repaint, about the centre
// of a 15 x 14 widget; a 100 ms timer drives the repaints while it runs.
class RotatingFlower : public QLabel {
  Q_OBJECT

public:
  static constexpr char kImagePath[] = "res/images/image_function/loading.png";

  explicit RotatingFlower(QWidget* parent = nullptr);
  ~RotatingFlower() override;

  void Start();
  void Stop();

  int Angle() const { return angle_; }
  bool IsRunning() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QTimer* timer_ = nullptr;
  int interval_ = 100;
  QPixmap image_;
  int angle_ = 0;
};
