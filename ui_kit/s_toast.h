#pragma once

#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

class QLabel;

// The one short notice of the process: fades in over the screen centre, stays
// for its duration, fades out and hides. A new notice replaces the current one.
class SToast : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 520;
  static constexpr int kHeight = 90;
  static constexpr int kFadeMs = 1500;
  static constexpr double kOpacity = 0.8;

  // Built on first use and kept until the process ends.
  static SToast* GetInstance();

  QLabel* MessageLabel() const { return label_; }
  QTimer& DisplayTimer() { return timer_; }
  QPropertyAnimation& OpacityAnimation() { return animation_; }
  int Duration() const { return duration_; }

public slots:
  void setMessageVDuration(const QString& text, int duration_ms);
  void setMessageVDuration(const QString& text);
  void timeOver();
  // The end of the fade-out.
  void fadeInAnimationFinished();

private:
  SToast();

  QLabel* label_ = nullptr;
  int duration_ = 5000;
  QTimer timer_;
  QPropertyAnimation animation_;
};
