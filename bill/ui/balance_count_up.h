#pragma once

#include <functional>
#include <memory>

class DelayTimer;

// Counts a figure up from 0 to its target in twenty steps, one every 25 ms, on
// the GUI thread: 0, one step, two steps... and last the exact target. A target
// of 0 or below is shown once. Starting again replaces a running count.
class BalanceCountUp {
public:
  static constexpr int kSteps = 20;
  static constexpr int kTickMs = 25;

  explicit BalanceCountUp(std::function<void(double)> show);
  ~BalanceCountUp();

  // Tests drive the ticks on their own clock.
  void SetTimer(std::unique_ptr<DelayTimer> timer);
  void Start(double target);
  bool IsRunning() const;

private:
  void Tick();

  std::function<void(double)> show_;
  std::unique_ptr<DelayTimer> timer_;
  double running_ = 0.0;
  double step_ = 0.0;
  double target_ = 0.0;
};
