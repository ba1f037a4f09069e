#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class QTimer;

// A looping frame animation cut from one horizontal sprite, played forwards
// (clockwise) or backwards (counter-clockwise).
class CustomDynamicWidget : public QWidget {
  Q_OBJECT

public:
  explicit CustomDynamicWidget(QWidget* parent = nullptr);

  // Cuts the sprite into count equal frames (a remainder at the right is
  // dropped) and shows the first. The first call fixes the tick interval.
  // A count below 1, or wider than the sprite, leaves no frames.
  void SetFrames(const QPixmap& sprite, qint16 count, int interval_ms);
  void StartClockwise();
  void StartCounterclockwise();
  void Stop();

  int FrameCount() const { return frames_.size(); }
  const QPixmap& CurrentFrame() const { return current_; }
  // The frame the widget shows, by its position in the sprite; -1 when none.
  int CurrentFrameNumber() const { return current_number_; }
  bool IsRunning() const;
  int Interval() const;

signals:
  void SignalClockwiseFinished();
  void SignalCounterclockwiseFinished();

public slots:
  void SlotUpdateClockwise();
  void SlotUpdateCounterclockwise();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void ShowFrame(int number);
  void EndClockwise();
  void EndCounterclockwise();

  bool loop_ = true;
  qint16 count_ = 0;
  qint16 index_ = 0;
  QTimer* forward_timer_ = nullptr;
  QTimer* backward_timer_ = nullptr;
  QPixmap current_;
  int current_number_ = -1;
  QList<QPixmap> frames_;
};
