#include "sdk_worker.h"

#include <chrono>

SdkWorker::SdkWorker(const SdkClock* clock) : clock_(clock), thread_([this] { Run(); }) {}

SdkWorker::~SdkWorker() { Stop(); }

void SdkWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void SdkWorker::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
}

int64_t SdkWorker::Schedule(int64_t delay_ms, std::function<void()> task) {
  int64_t id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = next_timer_id_++;
    timers_.emplace(std::make_pair(clock_->NowMs() + delay_ms, id), std::move(task));
  }
  wake_.notify_all();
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

void SdkWorker::Wake() {
  // Taking the lock keeps a wake-up from falling between a check and the wait.
  { std::lock_guard<std::mutex> lock(mutex_); }
  wake_.notify_all();
}

bool SdkWorker::TakeNext(std::function<void()>* task) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Posted tasks still run when stopping, so that every operation is answered.
  while (!stopping_ || !tasks_.empty()) {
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
    if (timers_.empty() || clock_->IsManual()) {
      wake_.wait(lock);
    } else {
      int64_t wait_ms = timers_.begin()->first.first - clock_->NowMs();
      wake_.wait_for(lock, std::chrono::milliseconds(wait_ms));
    }
  }
  return false;
}

void SdkWorker::Run() {
  std::function<void()> task;
  while (TakeNext(&task)) {
    task();
    task = nullptr;
  }
}
