#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zego_sdk {

// The SDK's own thread: events run there one at a time, in posting order.
class ZegoEventThread {
public:
  ZegoEventThread() = default;
  ~ZegoEventThread();
  ZegoEventThread(const ZegoEventThread&) = delete;
  ZegoEventThread& operator=(const ZegoEventThread&) = delete;

  // Starts the thread on first use.
  void Post(std::function<void()> event);
  // Drops what has not run yet and joins the thread; a later Post starts it again.
  void Stop();
  // True once nothing is queued or running, false when the deadline passed first.
  bool WaitIdle(std::chrono::milliseconds deadline);

private:
  void Run();

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  std::thread thread_;
  bool stopping_ = false;
  bool running_event_ = false;
};

}  // namespace zego_sdk
