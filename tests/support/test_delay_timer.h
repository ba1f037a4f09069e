#pragma once

#include "ui_kit/delay_timer.h"

// A delay timer on a test clock: it fires when the clock passes its deadline.
class TestDelayTimer : public DelayTimer {
public:
  void Start(int delay_ms) override {
    active_ = true;
    deadline_ = now_ + delay_ms;
  }
  void Stop() override { active_ = false; }
  bool IsActive() const override { return active_; }

  void Advance(int ms) {
    now_ += ms;
    if (active_ && now_ >= deadline_) {
      Fire();
    }
  }

private:
  bool active_ = false;
  int now_ = 0;
  int deadline_ = 0;
};
