#pragma once

#include <memory>

#include "login/ui/seconds_count_down.h"

// The one-second timer of the count-downs, stepped by the test instead of by time.
class ManualTimer : public DelayTimer {
public:
  void Start(int delay_ms) override {
    active_ = true;
    delay_ms_ = delay_ms;
  }
  void Stop() override { active_ = false; }
  bool IsActive() const override { return active_; }
  // One period passes.
  void Tick() {
    if (active_) {
      Fire();
    }
  }
  int DelayMs() const { return delay_ms_; }

private:
  bool active_ = false;
  int delay_ms_ = 0;
};

// While alive, count-downs made get manual timers; the last one made is kept.
class ManualTimers {
public:
  ManualTimers() {
    SecondsCountDown::SetTimerMaker([this] {
      auto timer = std::make_unique<ManualTimer>();
      last_ = timer.get();
      return timer;
    });
  }
  ~ManualTimers() { SecondsCountDown::SetTimerMaker({}); }
  ManualTimer* Last() const { return last_; }

private:
  ManualTimer* last_ = nullptr;
};
