#pragma once

#include <QSlider>

// A horizontal slider whose handle jumps to where the mouse is released.
class USlider : public QSlider {
  Q_OBJECT

public:
  explicit USlider(QWidget* parent = nullptr);

  // The value under x for the slider's width and maximum, within 0 and the maximum.
  int ValueAt(int x) const;

signals:
  void sliderIsPressed();
  void sliderIsMoved(int value);
  void valueChangedByMouse(int value);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};
