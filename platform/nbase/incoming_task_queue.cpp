#include "platform/nbase/incoming_task_queue.h"

#include <chrono>

namespace nbase {

IncomingTaskQueue::IncomingTaskQueue(Clock* clock) : clock_(clock) {}

bool IncomingTaskQueue::Add(StdClosure&& task, int64_t delay_us, bool nestable) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) {
      return false;
    }
    const int64_t due_us = delay_us > 0 ? clock_->NowMicroseconds() + delay_us : 0;
    tasks_.push_back(PendingTask{std::move(task), due_us, next_sequence_++, nestable});
    wake = waiting_;
  }
  if (wake) {
    wake_.notify_one();
  }
  return true;
}

void IncomingTaskQueue::TakeAll(std::vector<PendingTask>* tasks) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks->swap(tasks_);
}

void IncomingTaskQueue::Wait(int64_t due_us) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!tasks_.empty() || woken_) {
    woken_ = false;
    return;
  }
  waiting_ = true;
  if (due_us < 0) {
    wake_.wait(lock);
  } else {
    // The clock is read under the lock: a jump after this point wakes us.
    const int64_t remaining_us = due_us - clock_->NowMicroseconds();
    if (remaining_us > 0) {
      wake_.wait_for(lock, std::chrono::microseconds(remaining_us));
    }
  }
  waiting_ = false;
  woken_ = false;
}

void IncomingTaskQueue::Close(std::vector<PendingTask>* dropped) {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  dropped->swap(tasks_);
}

void IncomingTaskQueue::OnClockAdvanced() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
    wake = waiting_;
  }
  if (wake) {
    wake_.notify_one();
  }
}

}  // namespace nbase
