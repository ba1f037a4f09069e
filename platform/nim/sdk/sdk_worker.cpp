#include "sdk_worker.h"

#include <algorithm>

SdkWorker::SdkWorker(const SdkClock* clock) : clock_(clock), thread_([this] { Run(); }) {}

SdkWorker::~SdkWorker() { Stop(); }

void SdkWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wait_.Wake();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void SdkWorker::Abandon() {
  // Freed outside the lock: a task's captures may post while they go.
  std::deque<std::function<void()>> tasks;
  std::map<std::pair<int64_t, int64_t>, std::function<void()>> timers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
    stopping_ = true;
    tasks.swap(tasks_);
    timers.swap(timers_);
  }
}

void SdkWorker::Post(std::function<void()> task) {
  Enqueue(std::move(task));
  WakeFromOutside();
}

void SdkWorker::PostQuietly(std::function<void()> task) { Enqueue(std::move(task)); }

void SdkWorker::Enqueue(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!abandoned_) {
    tasks_.push_back(std::move(task));
  }
}

int64_t SdkWorker::Schedule(int64_t delay_ms, std::function<void()> task) {
  int64_t id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = next_timer_id_++;
    if (abandoned_) {
      return id;
    }
    timers_.emplace(std::make_pair(clock_->NowMs() + delay_ms, id), std::move(task));
  }
  WakeFromOutside();
  return id;
}

void SdkWorker::Cancel(int64_t timer_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->first.second == timer_id) {
      timers_.erase(it);
      return;
    }
  }
}

void SdkWorker::Serve(FrameLink* link, Handler handler) {
  link_ = link;
  handler_ = std::move(handler);
  ++service_;
}

void SdkWorker::Wake() { wait_.Wake(); }

void SdkWorker::WakeFromOutside() {
  // The thread itself looks at its queue again before it waits.
  if (!IsCurrent()) {
    wait_.Wake();
  }
}

bool SdkWorker::TakeNext(std::function<void()>* task, int* timer_wait_ms, bool* stopped) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!timers_.empty() && timers_.begin()->first.first <= clock_->NowMs()) {
    *task = std::move(timers_.begin()->second);
    timers_.erase(timers_.begin());
    return true;
  }
  if (!tasks_.empty()) {
    *task = std::move(tasks_.front());
    tasks_.pop_front();
    return true;
  }
  // Posted tasks still run when stopping, so that every operation is answered.
  *stopped = stopping_;
  *timer_wait_ms = timers_.empty() || clock_->IsManual()
                       ? -1
                       : static_cast<int>(timers_.begin()->first.first - clock_->NowMs());
  return false;
}

bool SdkWorker::RunReady(int* timer_wait_ms) {
  std::function<void()> task;
  bool stopped = false;
  while (TakeNext(&task, timer_wait_ms, &stopped)) {
    task();
    task = nullptr;
  }
  return !stopped;
}

void SdkWorker::Run() {
  for (;;) {
    int wait_ms = -1;
    if (!ServeOnce(&wait_ms)) {
      return;
    }
    if (idle_work_ && idle_work_()) {
      continue;
    }
    wait_.Wait(link_ != nullptr ? link_->Descriptor() : -1, link_ != nullptr && link_->WantsWrite(),
               wait_ms);
  }
}

bool SdkWorker::ServeOnce(int* wait_ms) {
  const uint64_t service = service_;
  const int link_wait_ms = link_ != nullptr ? link_->Serve(&received_) : -1;
  int timer_wait_ms = -1;
  // What was queued before the read runs before what it read: a request's note
  // before its answer.
  if (!RunReady(&timer_wait_ms)) {
    return false;
  }
  if (!received_.frames.empty() || received_.close_code != 0) {
    // A task that closed the link took what it had read with it. The handler is
    // held apart: handling may close the link, which lets go of its handler.
    if (service == service_) {
      const Handler handler = handler_;
      handler(&received_);
    }
    received_.frames.clear();
    received_.close_code = 0;
    // What the handling queued or made due runs before the wait.
    if (!RunReady(&timer_wait_ms)) {
      return false;
    }
  }
  *wait_ms = link_wait_ms < 0    ? timer_wait_ms
             : timer_wait_ms < 0 ? link_wait_ms
                                 : std::min(link_wait_ms, timer_wait_ms);
  return true;
}
