#pragma once

#include "sdk_clock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

// The SDK's one thread: it runs posted tasks in order and timers when their
// time on the SDK clock has come. Every result and notification runs here.
class SdkWorker {
public:
  explicit SdkWorker(const SdkClock* clock);
  ~SdkWorker();
  SdkWorker(const SdkWorker&) = delete;
  SdkWorker& operator=(const SdkWorker&) = delete;

  // Runs what was posted so far, then ends the thread. Not from the thread itself.
  void Stop();
  void Post(std::function<void()> task);
  // Returns an id for Cancel; the task runs once delay_ms passed on the clock.
  int64_t Schedule(int64_t delay_ms, std::function<void()> task);
  void Cancel(int64_t timer_id);
  // The clock moved: due timers run now.
  void Wake();
  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
  void Run();
  bool TakeNext(std::function<void()>* task);

  const SdkClock* clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  // (due time, id) -> task; ids keep timers of one due time in order.
  std::map<std::pair<int64_t, int64_t>, std::function<void()>> timers_;
  int64_t next_timer_id_ = 1;
  bool stopping_ = false;
  std::thread thread_;
};
