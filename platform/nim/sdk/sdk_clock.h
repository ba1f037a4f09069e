#pragma once

#include <atomic>
#include <cstdint>

// The SDK's time in ms for its time-outs and re-login back-off: the steady
// clock, or a test clock that moves only when a test advances it.
class SdkClock {
public:
  int64_t NowMs() const;
  bool IsManual() const { return manual_; }
  void SetManual(bool manual);
  void Advance(int64_t ms) { manual_now_ += ms; }

private:
  std::atomic<bool> manual_{false};
  std::atomic<int64_t> manual_now_{0};
};
