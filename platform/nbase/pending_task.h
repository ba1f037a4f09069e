#pragma once

#include <cstdint>
#include <functional>

namespace nbase {

using StdClosure = std::function<void()>;

// One queued task: due time 0 means "at once"; the sequence number keeps posting order
// among delayed tasks that fall due together.
struct PendingTask {
  StdClosure task;
  int64_t due_us = 0;
  uint64_t sequence = 0;
  bool nestable = true;
};

}  // namespace nbase
