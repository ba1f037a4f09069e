#pragma once

#include "frame_link.h"
#include "sdk_clock.h"

#include "platform/ws_socket/wakeable_wait.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

// The SDK's one thread: it runs posted tasks in order, timers when their time on
// the SDK clock has come, and serves the hub link between them, handling what it
// reads on the spot: a received frame needs no hand-off, not even to this thread's
// own queue. When nothing else is ready it does the owner's idle work a piece at a
// time. Every result and notification runs here.
class SdkWorker {
public:
  explicit SdkWorker(const SdkClock* clock);
  ~SdkWorker();
  SdkWorker(const SdkWorker&) = delete;
  SdkWorker& operator=(const SdkWorker&) = delete;

  // Runs what was posted so far, then ends the thread. Not from the thread itself.
  void Stop();
  // From the thread itself: drops what is queued and ends the thread once the
  // running task returns, so that nothing runs there any more. Stop still joins it.
  void Abandon();
  bool Abandoned() const { return abandoned_; }
  void Post(std::function<void()> task);
  // Posts without waking the thread, for a task that need only run before what the
  // served link reads next: the thread runs it when that wakes it, or within the
  // link's longest wait.
  void PostQuietly(std::function<void()> task);
  // Returns an id for Cancel; the task runs once delay_ms passed on the clock.
  int64_t Schedule(int64_t delay_ms, std::function<void()> task);
  void Cancel(int64_t timer_id);
  // The clock moved, or the served link asks to be served: the thread looks again.
  void Wake();
  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
  // What the thread does with what a served link read: the frames, and the close once
  // the connection has ended.
  using Handler = std::function<void(FrameLink::Received* received)>;
  // The link the thread serves (null: none) and the handler of what it reads. From the
  // thread itself; the link outlives its service.
  void Serve(FrameLink* link, Handler handler);
  // Runs when nothing else is ready: true when it did a piece of work (it is asked again
  // once the link and the queue have been looked at), false when it has none. From the
  // thread itself.
  void SetIdleWork(std::function<bool()> work) { idle_work_ = std::move(work); }

private:
  void Run();
  // Reads the served link, runs what is ready, then handles what was read.
  bool ServeOnce(int* wait_ms);
  // Runs due timers and posted tasks until none is ready; false once stopped.
  bool RunReady(int* timer_wait_ms);
  bool TakeNext(std::function<void()>* task, int* timer_wait_ms, bool* stopped);
  void Enqueue(std::function<void()> task);
  void WakeFromOutside();

  const SdkClock* clock_;
  easywsclient::WakeableWait wait_;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  // (due time, id) -> task; ids keep timers of one due time in order.
  std::map<std::pair<int64_t, int64_t>, std::function<void()>> timers_;
  int64_t next_timer_id_ = 1;
  bool stopping_ = false;
  std::atomic<bool> abandoned_{false};
  // The thread's own.
  FrameLink* link_ = nullptr;
  Handler handler_;
  // Counts the links served, so that what a closed link read is not handled.
  uint64_t service_ = 0;
  FrameLink::Received received_;
  std::function<bool()> idle_work_;
  std::thread thread_;
};
