#include "platform/agora_rtc/rtc_event_thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace agora {
namespace rtc {
namespace {

class EventLoop {
public:
  EventLoop() : thread_([this] { Run(); }) {}
  ~EventLoop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void Post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
  }

  void SetHandler(IRtcEngineEventHandler* handler) {
    std::lock_guard<std::mutex> dispatch(dispatch_mutex_);
    handler_ = handler;
  }

  void Deliver(const RtcEventThread::Event& event) {
    std::lock_guard<std::mutex> dispatch(dispatch_mutex_);
    if (handler_ != nullptr) {
      event(*handler_);
    }
  }

private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) {
        return;
      }
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  // Held while an event runs, so that a handler is never swapped out under it.
  std::mutex dispatch_mutex_;
  IRtcEngineEventHandler* handler_ = nullptr;
  std::thread thread_;
};

EventLoop& Loop() {
  static EventLoop loop;
  return loop;
}

}  // namespace

void RtcEventThread::SetHandler(IRtcEngineEventHandler* handler) { Loop().SetHandler(handler); }

void RtcEventThread::Post(Event event) {
  Loop().Post([event = std::move(event)] { Loop().Deliver(event); });
}

bool RtcEventThread::Flush(int timeout_ms) {
  auto done = std::make_shared<std::promise<void>>();
  Loop().Post([done] { done->set_value(); });
  return done->get_future().wait_for(std::chrono::milliseconds(timeout_ms)) ==
         std::future_status::ready;
}

}  // namespace rtc
}  // namespace agora
