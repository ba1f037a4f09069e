/*
 * Runs the count-down on one repeating timer: Start hands out 60 at once, and each later tick goes
 * through Step until 0.
 */
#include "login/ui/seconds_count_down.h"

namespace {

SecondsCountDown::TimerMaker& Maker() {
  static SecondsCountDown::TimerMaker maker;
  return maker;
}

}  // namespace

void SecondsCountDown::SetTimerMaker(TimerMaker maker) { Maker() = std::move(maker); }

SecondsCountDown::SecondsCountDown(Callback callback)
    : timer_(Maker() ? Maker()() : std::make_unique<QtDelayTimer>()),
      callback_(std::move(callback)) {
  timer_->SetTimeout([this] { Step(); });
}

bool SecondsCountDown::Start() {
  if (IsRunning()) {
    return false;
  }
  seconds_left_ = kSeconds;
  timer_->Start(kStepMs);
  callback_(seconds_left_);
  return true;
}

void SecondsCountDown::Stop() {
  timer_->Stop();
  seconds_left_ = kSeconds;
}

void SecondsCountDown::Step() {
  --seconds_left_;
  // The timer stops before the last callback, so the callback that gets 0 already finds IsRunning
  // false and may call Start again.
  if (seconds_left_ <= 0) {
    timer_->Stop();
    seconds_left_ = 0;
  }
  callback_(seconds_left_);
}
