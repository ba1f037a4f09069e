#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/nbase/message_loop_proxy.h"
#include "platform/nbase/qbase_thread.h"
#include "platform/nbase/weak_callback.h"

namespace nbase {

class FrameworkQThread;

// What code running on a framework thread can learn about it.
struct FrameworkQThreadTlsData {
  FrameworkQThread* self = nullptr;
  // Set once the loop was told to stop by Stop.
  bool quit_properly = false;
  // How many registrations the thread holds, and the number it holds.
  int managed = 0;
  int managed_thread_id = -1;
  void* custom_data = nullptr;
};

// A thread that runs a message loop. Start returns once the loop exists and Init has
// run on the new thread; Stop lets the tasks already queued run, then ends the thread.
// A subclass that overrides Init or Cleanup must call Stop in its own destructor, so
// that the thread never calls into a half-destroyed object.
class FrameworkQThread : public QBaseThread, public virtual SupportWeakCallback {
  Q_OBJECT

public:
  explicit FrameworkQThread(const char* name);
  ~FrameworkQThread() override;

  bool Start();
  void Stop();
  void StopSoon();

  // The running loop's handle, or nullptr while no loop runs.
  std::shared_ptr<MessageLoopProxy> message_loop_proxy() const;
  const std::string& thread_name() const { return name_; }

  // The record of the framework thread the caller runs on, or nullptr.
  static FrameworkQThreadTlsData* GetTlsData();

protected:
  void Run() override;
  // On the new thread after its loop exists, before the loop runs.
  virtual void Init() {}
  // On the thread after its loop has returned.
  virtual void Cleanup() {}

private:
  const std::string name_;
  // Used by the thread that starts and stops this one, read by StopSoon's caller.
  std::atomic<bool> started_{false};
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  std::condition_variable started_event_;
  bool start_signalled_ = false;
  std::shared_ptr<MessageLoopProxy> proxy_;
};

}  // namespace nbase
