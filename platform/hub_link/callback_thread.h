#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace hub {

// A stand-in SDK's callback thread: posted tasks run there one at a time, in
// posting order. Each time it wakes it takes all that is queued, so tasks posted
// by a running task run in the same drain, with no wake-up between. Thread-safe.
class CallbackThread {
public:
  // What Stop does with what the thread has not taken yet.
  enum class AtStop { kRunQueued, kDropQueued };

  // Starts the thread; at_end, when set, is its last call on itself.
  explicit CallbackThread(AtStop at_stop, std::function<void()> at_end = nullptr);
  ~CallbackThread();
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;

  // False, with the task dropped, once the thread takes no more.
  bool Post(std::function<void()> task);
  // True once every task posted before the call has run; false after timeout_ms,
  // or at once when the thread takes no more.
  bool Flush(int timeout_ms);
  // Ends the thread as at_stop says and joins it. Idempotent; from the owner's
  // thread, never from the callback thread.
  void Stop();

private:
  void Run();
  // False once the thread is to end.
  bool TakeBatch(std::deque<std::function<void()>>* batch);

  const AtStop at_stop_;
  const std::function<void()> at_end_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool idle_ = false;
  bool stopping_ = false;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace hub
