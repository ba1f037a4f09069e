#pragma once

#include <array>
#include <memory>

#include "foundation/base_task_thread.h"
#include "foundation/task_thread_ids.h"

// Starts and stops the eight task threads. Used from the GUI thread only.
class BaseThreadManager {
public:
  BaseThreadManager() = default;
  virtual ~BaseThreadManager();
  BaseThreadManager(const BaseThreadManager&) = delete;
  BaseThreadManager& operator=(const BaseThreadManager&) = delete;

  // Starts, in number order, each thread whose bit is set in mask; each start waits
  // until that thread's loop runs. A failed start leaves the thread in its slot.
  void StartThreads(int mask);
  void Stop();
  // Stops threads 0 to 7 in order, each one waited for, and deletes them.
  void StopAllThreads();

private:
  std::array<std::unique_ptr<BaseTaskThread>, kTaskThreadCount> threads_;
};
