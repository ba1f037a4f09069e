#pragma once

#include <QLabel>
#include <QRectF>
#include <array>

// Five white bars that grow and shrink about their centres while a student
// may speak.
class WeaveGif : public QLabel {
  Q_OBJECT

public:
  static constexpr int kBarCount = 5;
  static constexpr int kTickMs = 200;

  explicit WeaveGif(int size, QWidget* parent = nullptr);

  void SetAreaSize(int width, int height);
  void Start();
  void Stop();
  bool IsRunning() const { return timer_id_ != -1; }
  const std::array<QRectF, kBarCount>& Bars() const { return bars_; }
  // One step of every bar, as a timer tick makes it.
  void StepBars();

protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  void StepBar(int index);

  int size_;
  std::array<QRectF, kBarCount> bars_;
  std::array<int, kBarCount> directions_{};
  int timer_id_ = -1;
};
