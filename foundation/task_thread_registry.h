#pragma once

#include <memory>

#include "platform/nbase/message_loop_proxy.h"

// Maps task-thread numbers to the running framework threads that registered them.
// Process-wide; kept until the process ends.
class TaskThreadRegistry {
public:
  // Both act for the calling thread, which must be a framework thread.
  static bool RegisterThread(int number);
  static bool UnregisterThread();
  // The loop handle of the thread registered under number, or nullptr.
  static std::shared_ptr<nbase::MessageLoopProxy> AcquireMessageLoop(int number);
};
