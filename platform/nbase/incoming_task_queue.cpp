#include "platform/nbase/incoming_task_queue.h"

#include <chrono>
#include <thread>

namespace nbase {

namespace {

// How long a loop that ran dry looks for more work before it sleeps.
constexpr int64_t kSpinBeforeSleepUs = 20;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

IncomingTaskQueue::IncomingTaskQueue(Clock* clock) : clock_(clock) {}

bool IncomingTaskQueue::Add(StdClosure&& task, int64_t delay_us, bool nestable) {
  // The clock is read before the lock, to keep the section that posters and the
  // loop contend for short.
  const int64_t due_us = delay_us > 0 ? clock_->NowMicroseconds() + delay_us : 0;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) {
      return false;
    }
    tasks_.push_back(PendingTask{std::move(task), due_us, next_sequence_++, nestable});
    has_tasks_.store(true, std::memory_order_release);
    wake = TakeWaiter();
  }
  if (wake) {
    wake_.notify_one();
  }
  return true;
}

void IncomingTaskQueue::TakeAll(std::vector<PendingTask>* tasks) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks->swap(tasks_);
  has_tasks_.store(false, std::memory_order_relaxed);
}

void IncomingTaskQueue::Wait(int64_t due_us) {
  SpinBriefly(due_us);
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

// In a burst of posts the next one comes within microseconds; sleeping through the
// gap would cost the poster a system call and the loop a trip through the scheduler.
// While it looks, the loop gives way: a poster on the same processor could not post
// while the loop spun. A task due within the moment is waited for without giving way,
// since the scheduler may not hand the processor back in time.
void IncomingTaskQueue::SpinBriefly(int64_t due_us) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinBeforeSleepUs);
  const bool due_soon = due_us >= 0 && due_us - clock_->NowMicroseconds() <= kSpinBeforeSleepUs;
  while (!has_tasks_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < end) {
    if (!due_soon) {
      std::this_thread::yield();
    } else if (clock_->NowMicroseconds() < due_us) {
      CpuRelax();
    } else {
      return;
    }
  }
}

// One wake-up per sleep: a burst of posts to a sleeping loop makes one system call,
// not one each, while the loop is still on its way up.
bool IncomingTaskQueue::TakeWaiter() {
  const bool waiting = waiting_;
  waiting_ = false;
  return waiting;
}

void IncomingTaskQueue::Close(std::vector<PendingTask>* dropped) {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  dropped->swap(tasks_);
  has_tasks_.store(false, std::memory_order_relaxed);
}

void IncomingTaskQueue::OnClockAdvanced() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
    wake = TakeWaiter();
  }
  if (wake) {
    wake_.notify_one();
  }
}

}  // namespace nbase
