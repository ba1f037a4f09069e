/*
 * Start arms a timer, and each Tick passes the running figure to the callback and arms the timer
 * again until the target has been passed.
 */
#include "bill/ui/balance_count_up.h"

#include "ui_kit/delay_timer.h"

BalanceCountUp::BalanceCountUp(std::function<void(double)> show) : show_(std::move(show)) {
  SetTimer(std::make_unique<QtDelayTimer>());
}

BalanceCountUp::~BalanceCountUp() = default;

void BalanceCountUp::SetTimer(std::unique_ptr<DelayTimer> timer) {
  timer_ = std::move(timer);
  timer_->SetTimeout([this] { Tick(); });
}

void BalanceCountUp::Start(double target) {
  running_ = 0.0;
  target_ = target;
  step_ = target / kSteps;
  timer_->Start(kTickMs);
}

bool BalanceCountUp::IsRunning() const { return timer_->IsActive(); }

void BalanceCountUp::Tick() {
  bool done = false;
  // A target of 100 gives steps of 5: after 100 comes 105, which is brought back to exactly 100. A
  // zero step never passes the target, so it has to end here.
  if (running_ > target_ || step_ == 0.0) {
    done = true;
    running_ = target_;
  }
  show_(running_);
  running_ += step_;
  if (done) {
    timer_->Stop();
  } else {
    timer_->Start(kTickMs);
  }
}
