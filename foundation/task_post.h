#pragma once

#include <cstdint>

#include "foundation/task_thread_ids.h"
#include "platform/nbase/pending_task.h"
#include "platform/nbase/weak_callback.h"

using StdClosure = nbase::StdClosure;

// Hand a closure to a task thread by number, from any thread. False when no running
// thread has that number; the closure is then released without running. Delays are
// microseconds; a delay of 0 runs the closure as soon as the thread is free.
bool PostTask(int thread_number, StdClosure closure);
bool PostDelayedTask(int thread_number, StdClosure closure, int64_t delay_us);
// Runs the closure one delay after posting and then one delay after each run ended,
// for as long as its owner (or flag) lives.
bool PostRepeatedTask(int thread_number, const nbase::WeakCallback<StdClosure>& closure,
                      int64_t delay_us);
