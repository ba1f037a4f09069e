/*
 * Shows short notices in one shared translucent window. A new message centres the window, fades it
 * in and starts the display timer; the timer's end starts the fade-out, whose end closes the
 * window. One animation object serves both fades, so its finished signal is connected to the
 * closing slot just for the fade-out. The window is not deleted on close and serves the next
 * message.
 */
#include "ui_kit/s_toast.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <mutex>

#include "ui_kit/widget_factory.h"
#include "ui_kit/window_placement.h"

SToast* SToast::GetInstance() {
  static std::mutex mutex;
  static SToast* instance = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (instance == nullptr) {
    instance = new SToast();
  }
  return instance;
}

SToast::SToast() : QWidget(nullptr), animation_(this, "windowOpacity") {
  setWindowOpacity(0);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::CustomizeWindowHint);
  setFixedSize(kWidth, kHeight);

  label_ = MakeLabel("lb_toast", this);
  label_->setTextFormat(Qt::PlainText);
  label_->setFont(QFont(QStringLiteral("Microsoft YaHei"), 12));
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  label_->setMargin(16);

  auto* column = new QVBoxLayout();
  column->addWidget(label_, 0, Qt::AlignCenter);
  auto* row = new QHBoxLayout(this);
  // The plate may take the whole height: two lines of text still fit.
  row->setContentsMargins(0, 0, 0, 0);
  row->addLayout(column);
  row->setAlignment(column, Qt::AlignCenter);

  connect(&timer_, &QTimer::timeout, this, &SToast::timeOver);
}

// Each notice stands over the window it is about, the one in front.
void SToast::setMessageVDuration(const QString& text, int duration_ms) {
  CentreOnOwner(this, OpenerOf(this));
  show();
  label_->setText(text);
  duration_ = duration_ms;
  // A notice during a fade-out fades in again instead of vanishing with it.
  disconnect(&animation_, &QPropertyAnimation::finished, this, &SToast::fadeInAnimationFinished);
  animation_.stop();
  animation_.setDuration(kFadeMs);
  animation_.setStartValue(0.0);
  animation_.setEndValue(kOpacity);
  animation_.start();
  // Runs from the start of the fade-in: 2500 ms leaves 1000 ms at kOpacity after the 1500 ms fade.
  timer_.start(duration_);
}

void SToast::setMessageVDuration(const QString& text) { setMessageVDuration(text, 2500); }

void SToast::timeOver() {
  // QTimer repeats by default, so it is stopped here to fire once per message.
  timer_.stop();
  // The unique connection keeps a repeated call from connecting the slot twice.
  connect(&animation_, &QPropertyAnimation::finished, this, &SToast::fadeInAnimationFinished,
          Qt::UniqueConnection);
  animation_.setDuration(kFadeMs);
  animation_.setStartValue(kOpacity);
  animation_.setEndValue(0.0);
  animation_.start();
}

void SToast::fadeInAnimationFinished() {
  disconnect(&animation_, &QPropertyAnimation::finished, this, &SToast::fadeInAnimationFinished);
  close();
}
