/*
 * Every post ends in PostDelayedTask, which finds the thread's loop handle by number and passes
 * the closure on. A repeating post wraps its weak closure in a functor that runs it and then posts
 * a copy of itself, so the chain stops once the closure expires or the number is no longer
 * registered.
 */
#include "foundation/task_post.h"

#include <memory>

#include "foundation/task_thread_registry.h"
#include "platform/nbase/message_loop_proxy.h"

namespace {

struct RepeatedTask {
  int thread_number;
  nbase::WeakCallback<StdClosure> closure;
  int64_t delay_us;

  void operator()() const {
    if (closure.Expired()) {
      return;
    }
    closure();
    // The run itself may have ended the owner, so expiry is tested again before reposting.
    if (!closure.Expired()) {
      PostDelayedTask(thread_number, *this, delay_us);
    }
  }
};

}  // namespace

bool PostTask(int thread_number, StdClosure closure) {
  return PostDelayedTask(thread_number, std::move(closure), 0);
}

bool PostDelayedTask(int thread_number, StdClosure closure, int64_t delay_us) {
  const std::shared_ptr<nbase::MessageLoopProxy> loop =
      TaskThreadRegistry::AcquireMessageLoop(thread_number);
  if (!loop) {
    return false;
  }
  // A loop that has just gone refuses the closure; the post still counts as made.
  loop->PostDelayedTask(std::move(closure), delay_us);
  return true;
}

bool PostRepeatedTask(int thread_number, const nbase::WeakCallback<StdClosure>& closure,
                      int64_t delay_us) {
  return PostDelayedTask(thread_number, RepeatedTask{thread_number, closure, delay_us}, delay_us);
}
