#pragma once

#include <memory>

#include "foundation/task_post.h"

// Hands one source's events (a vendor SDK's callbacks) to their observers in the
// order the source gave them. Notices go to a task thread, as they always did;
// messages, which observers may take on any thread, run at once on the source's
// own thread, and wait behind a notice only while one given before them still
// waits or runs: a message never overtakes a join or a leave, and in a steady
// stream of messages no thread has to wake for each one. Thread-safe.
class OrderedHandOff {
public:
  explicit OrderedHandOff(int thread_number);
  OrderedHandOff(const OrderedHandOff&) = delete;
  OrderedHandOff& operator=(const OrderedHandOff&) = delete;

  // Runs the closure on the task thread after everything handed over before it.
  // What the thread never runs (it is not running, or stops first) is dropped.
  void Post(StdClosure closure);
  // Runs the closure here and now when nothing handed over before still waits;
  // otherwise on the task thread behind it.
  void RunOrPost(StdClosure closure);

private:
  struct Queue;

  const std::shared_ptr<Queue> queue_;
};
