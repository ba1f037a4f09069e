#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/nbase/clock.h"
#include "platform/nbase/message_loop_proxy.h"
#include "platform/nbase/pending_task.h"

namespace nbase {

class IncomingTaskQueue;

// A per-thread task loop. Made on the thread that runs it; tasks run there one after
// the other in posting order, delayed tasks by due time and then posting order.
// Posting is safe from any thread; Run and Quit belong to the loop's own thread.
class MessageLoop {
public:
  // nullptr: the process-wide clock of the moment (GetClock()).
  explicit MessageLoop(Clock* clock = nullptr);
  virtual ~MessageLoop();
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // The loop made on the calling thread, or nullptr.
  static MessageLoop* current();

  void PostTask(StdClosure task);
  void PostDelayedTask(StdClosure task, int64_t delay_us);
  void PostNonNestableTask(StdClosure task);
  void PostNonNestableDelayedTask(StdClosure task, int64_t delay_us);

  // Runs until Quit; may be called from inside a task (a nested run).
  void Run();
  // Makes the innermost Run return once no due task is waiting.
  void Quit();
  bool IsNested() const { return run_depth_ > 1; }
  // A delayed task has fallen due but not run yet. Loop thread only; lets a test
  // wait until the loop has caught up with a clock it advanced.
  bool HasDueTask() const;
  // A task waits to run now: the rest of the batch taken, one posted since (a task
  // handing work on), one held back from a nested run, or a due delayed task. Loop
  // thread only; lets a test wait until the loop ran what it was given and what
  // that handed on.
  bool HasWorkLeft() const;

  const std::shared_ptr<MessageLoopProxy>& proxy() const { return proxy_; }
  Clock* clock() const { return clock_; }

private:
  struct RunState {
    bool quit_when_idle = false;
    RunState* previous = nullptr;
  };

  bool DoWork();
  bool DoDelayedWork();
  bool DoIdleWork();
  // Runs the task, or keeps it for later when it may not run nested.
  void RunOrDefer(PendingTask&& pending);
  int64_t NextDelayedDue() const;

  Clock* const clock_;
  std::shared_ptr<IncomingTaskQueue> incoming_;
  std::shared_ptr<MessageLoopProxy> proxy_;
  // Loop-thread state: the batch taken from the incoming queue, delayed tasks
  // (a heap, earliest first) and non-nestable tasks held back while nested.
  std::vector<PendingTask> work_;
  size_t work_index_ = 0;
  std::vector<PendingTask> delayed_;
  std::vector<PendingTask> deferred_;
  size_t deferred_index_ = 0;
  RunState* run_state_ = nullptr;
  int run_depth_ = 0;
};

}  // namespace nbase
