/*
 * Forwards posts to the loop's incoming queue, with delay 0 for immediate tasks and a flag for
 * whether a nested run may execute them. Sharing ownership of the queue keeps it there to refuse
 * posts after the loop is gone.
 */
#include "platform/nbase/message_loop_proxy.h"

#include "platform/nbase/incoming_task_queue.h"

namespace nbase {

MessageLoopProxy::MessageLoopProxy(std::shared_ptr<IncomingTaskQueue> queue)
    : queue_(std::move(queue)) {}

bool MessageLoopProxy::PostTask(StdClosure task) { return queue_->Add(std::move(task), 0, true); }

bool MessageLoopProxy::PostDelayedTask(StdClosure task, int64_t delay_us) {
  return queue_->Add(std::move(task), delay_us, true);
}

bool MessageLoopProxy::PostNonNestableTask(StdClosure task) {
  return queue_->Add(std::move(task), 0, false);
}

bool MessageLoopProxy::PostNonNestableDelayedTask(StdClosure task, int64_t delay_us) {
  return queue_->Add(std::move(task), delay_us, false);
}

}  // namespace nbase
