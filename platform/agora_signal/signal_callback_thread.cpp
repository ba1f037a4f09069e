#include "platform/agora_signal/signal_callback_thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/hub_link/hub_link.h"

namespace agora_sdk_win {
namespace {

// A plain queue rather than a Qt event loop: a frame's callbacks are posted
// from this thread itself and run in the same drain, with no wake-up between.
class CallbackLoop {
public:
  CallbackLoop() : thread_([this] { Run(); }) {}
  ~CallbackLoop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void Post(std::function<void()> task) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
      wake = idle_;
      idle_ = false;
    }
    if (wake) {
      wake_.notify_one();
    }
  }

private:
  void Run() {
    std::deque<std::function<void()>> batch;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        while (tasks_.empty() && !stopping_) {
          idle_ = true;
          wake_.wait(lock);
        }
        idle_ = false;
        if (stopping_) {
          break;
        }
        batch.swap(tasks_);
      }
      for (std::function<void()>& task : batch) {
        task();
      }
      batch.clear();
    }
    // Callbacks send frames (a reconnect logs in and rejoins from here): release
    // what sending left on this thread before it ends, whenever the process's
    // own clean-up of the TLS library runs.
    hub::HubLink::ReleaseSenderThread();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool idle_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

CallbackLoop& Loop() {
  static CallbackLoop loop;
  return loop;
}

}  // namespace

void SignalCallbackThread::Post(std::function<void()> task) { Loop().Post(std::move(task)); }

bool SignalCallbackThread::Flush(int timeout_ms) {
  auto done = std::make_shared<std::promise<void>>();
  Loop().Post([done] { done->set_value(); });
  return done->get_future().wait_for(std::chrono::milliseconds(timeout_ms)) ==
         std::future_status::ready;
}

}  // namespace agora_sdk_win
