#pragma once

#include <functional>
#include <memory>

#include "ui_kit/delay_timer.h"

// The "get the code again in N seconds" count-down of the sign-in pages: from
// 60 down to 0, one step a second, each number handed to the callback (60 at
// the start, 0 at the end). Tests replace the one-second timer.
class SecondsCountDown {
public:
  static constexpr int kSeconds = 60;
  static constexpr int kStepMs = 1000;

  using TimerMaker = std::function<std::unique_ptr<DelayTimer>()>;
  using Callback = std::function<void(int seconds_left)>;

  // Count-downs made afterwards take their timers from the maker; an empty one
  // restores the real timer.
  static void SetTimerMaker(TimerMaker maker);

  explicit SecondsCountDown(Callback callback);

  // False, and nothing changes, while a count-down runs.
  bool Start();
  // Stops without a last callback.
  void Stop();
  bool IsRunning() const { return timer_->IsActive(); }

private:
  void Step();

  std::unique_ptr<DelayTimer> timer_;
  Callback callback_;
  int seconds_left_ = kSeconds;
};
