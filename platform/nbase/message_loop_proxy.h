#pragma once

#include <cstdint>
#include <memory>

#include "platform/nbase/pending_task.h"

namespace nbase {

class IncomingTaskQueue;

// A shared handle to a loop, safe to use from any thread. It outlives its loop and
// refuses tasks (answers false, releasing the task) once the loop is gone.
class MessageLoopProxy {
public:
  explicit MessageLoopProxy(std::shared_ptr<IncomingTaskQueue> queue);

  bool PostTask(StdClosure task);
  bool PostDelayedTask(StdClosure task, int64_t delay_us);
  bool PostNonNestableTask(StdClosure task);
  bool PostNonNestableDelayedTask(StdClosure task, int64_t delay_us);

private:
  std::shared_ptr<IncomingTaskQueue> queue_;
};

}  // namespace nbase
