/*
 * Owns the task threads in slots indexed by thread number; stopping empties a slot, so a second
 * stop finds nothing to do.
 */
#include "foundation/base_thread_manager.h"

BaseThreadManager::~BaseThreadManager() {
  for (int number = kTaskThreadCount - 1; number >= 0; --number) {
    threads_[number].reset();
  }
}

void BaseThreadManager::StartThreads(int mask) {
  for (int number = 0; number < kTaskThreadCount; ++number) {
    // Bit n selects thread n: a mask of 5 starts threads 0 and 2.
    if (mask & (1 << number)) {
      threads_[number] = std::make_unique<BaseTaskThread>(number, GetTaskThreadName(number));
      threads_[number]->Start();
    }
  }
}

void BaseThreadManager::Stop() { StopAllThreads(); }

void BaseThreadManager::StopAllThreads() {
  for (std::unique_ptr<BaseTaskThread>& thread : threads_) {
    if (thread) {
      thread->Stop();
      thread.reset();
    }
  }
}
