/*
 * Plays a sprite as an animation by cutting it into pixmaps and letting one of two timers step
 * through them. Both directions share index_, but read it differently: clockwise it is the frame
 * to show next, counter-clockwise it is one above that frame. SetFrames must come first, because
 * it creates the timers and the start methods do nothing without them.
 */
#include "ui_kit/custom_dynamic_widget.h"

#include <QPainter>
#include <QTimer>

CustomDynamicWidget::CustomDynamicWidget(QWidget* parent) : QWidget(parent) {}

void CustomDynamicWidget::SetFrames(const QPixmap& sprite, qint16 count, int interval_ms) {
  index_ = 0;
  // Both timers are created together, so one null check covers the pair; as children of the widget
  // they are deleted with it.
  if (forward_timer_ == nullptr) {
    forward_timer_ = new QTimer(this);
    backward_timer_ = new QTimer(this);
    forward_timer_->setInterval(interval_ms);
    backward_timer_->setInterval(interval_ms);
    connect(forward_timer_, &QTimer::timeout, this, &CustomDynamicWidget::SlotUpdateClockwise);
    connect(backward_timer_, &QTimer::timeout, this,
            &CustomDynamicWidget::SlotUpdateCounterclockwise);
  }
  frames_.clear();
  // A bad count or a sprite narrower than the count would give empty frames.
  if (count < 1 || sprite.width() < count) {
    count_ = 0;
    current_ = QPixmap();
    current_number_ = -1;
    update();
    return;
  }
  count_ = count;
  // Integer division: a sprite 103 pixels wide with 4 frames gives 25 each, and the last 3 columns
  // are unused.
  const int frame_width = sprite.width() / count;
  for (int i = 0; i < count; ++i) {
    frames_.append(sprite.copy(frame_width * i, 0, frame_width, sprite.height()));
  }
  ShowFrame(0);
  setFixedSize(current_.size());
}

void CustomDynamicWidget::StartClockwise() {
  if (forward_timer_ != nullptr) {
    forward_timer_->start();
  }
}

void CustomDynamicWidget::StartCounterclockwise() {
  if (backward_timer_ != nullptr) {
    backward_timer_->start();
  }
}

// Leaves index_ alone, so a later start goes on from the same place.
void CustomDynamicWidget::Stop() {
  if (forward_timer_ != nullptr && forward_timer_->isActive()) {
    forward_timer_->stop();
  }
  if (backward_timer_ != nullptr && backward_timer_->isActive()) {
    backward_timer_->stop();
  }
}

bool CustomDynamicWidget::IsRunning() const {
  return (forward_timer_ != nullptr && forward_timer_->isActive()) ||
         (backward_timer_ != nullptr && backward_timer_->isActive());
}

int CustomDynamicWidget::Interval() const {
  return forward_timer_ != nullptr ? forward_timer_->interval() : 0;
}

void CustomDynamicWidget::SlotUpdateClockwise() {
  if (index_ < 0 || index_ >= count_ || index_ >= frames_.size()) {
    EndClockwise();
    return;
  }
  ShowFrame(index_);
  if (index_ < count_ - 1) {
    ++index_;
  } else if (loop_) {
    // With 3 frames the ticks show 0, 1, 2 and then 0 again, with no idle tick between rounds.
    index_ = 0;
  } else {
    EndClockwise();
  }
}

void CustomDynamicWidget::SlotUpdateCounterclockwise() {
  // Unlike in the clockwise slot, index_ may equal the frame count here: that is the starting
  // point for a backward round, as the decrement comes before the frame is shown. With 3 frames,
  // index_ 3 shows frame 2.
  if (index_ < 0 || index_ > count_ || index_ > frames_.size()) {
    EndCounterclockwise();
    return;
  }
  --index_;
  if (index_ >= 0) {
    ShowFrame(index_);
  } else if (loop_) {
    // This tick shows nothing new; the next one shows the last frame.
    index_ = static_cast<qint16>(frames_.size());
  } else {
    EndCounterclockwise();
  }
}

void CustomDynamicWidget::ShowFrame(int number) {
  // The number must be a valid position in frames_; callers check that before calling.
  current_ = frames_.at(number);
  current_number_ = number;
  update();
}

void CustomDynamicWidget::EndClockwise() {
  if (forward_timer_ != nullptr) {
    forward_timer_->stop();
  }
  index_ = 0;
  emit SignalClockwiseFinished();
}

void CustomDynamicWidget::EndCounterclockwise() {
  if (backward_timer_ != nullptr) {
    backward_timer_->stop();
  }
  // Rewinds to one past the last frame, so the next backward run begins with the last frame.
  index_ = static_cast<qint16>(frames_.size());
  emit SignalCounterclockwiseFinished();
}

void CustomDynamicWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Stretches the frame to the widget's area; a null pixmap draws nothing.
  painter.drawPixmap(rect(), current_);
  painter.end();
  QWidget::paintEvent(event);
}
