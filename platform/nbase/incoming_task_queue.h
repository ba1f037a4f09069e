#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/nbase/clock.h"
#include "platform/nbase/pending_task.h"

namespace nbase {

// The one place where other threads hand tasks to a loop. Shared by the loop and its
// proxies, so a proxy can still ask after the loop is gone and be refused.
class IncomingTaskQueue final : public ClockWaiter {
public:
  explicit IncomingTaskQueue(Clock* clock);

  // False once the queue is closed; the task is then released by the caller.
  bool Add(StdClosure&& task, int64_t delay_us, bool nestable);

  // Loop side: swaps every waiting task into `tasks` (which must be empty).
  void TakeAll(std::vector<PendingTask>* tasks);
  // Whether a task waits to be taken; exact for tasks the loop's own thread posted.
  bool HasTasks() const { return has_tasks_.load(std::memory_order_acquire); }
  // Blocks until a task arrives, the clock jumps or `due_us` is reached (< 0: no limit).
  void Wait(int64_t due_us);
  // Refuses further tasks and hands back what was still waiting.
  void Close(std::vector<PendingTask>* dropped);

  void OnClockAdvanced() override;

private:
  // Returns once tasks arrive, `due_us` is reached or a short moment has passed.
  void SpinBriefly(int64_t due_us) const;
  // Under mutex_: whether a notify is due, and the loop counted as woken from now on.
  bool TakeWaiter();

  Clock* const clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<PendingTask> tasks_;
  // Written under mutex_, read without it while spinning: whether tasks_ holds any.
  std::atomic<bool> has_tasks_{false};
  uint64_t next_sequence_ = 0;
  bool closed_ = false;
  bool waiting_ = false;
  bool woken_ = false;
};

}  // namespace nbase
