/*
 * Runs posted events on one worker thread that lives from the first Post until the next Stop.
 * Post, Stop and Run share the queue and two flags under one lock, and one condition variable
 * signals both new work and idleness.
 */
#include "platform/zego_sdk/zego_event_thread.h"

#include <utility>

namespace zego_sdk {

ZegoEventThread::~ZegoEventThread() { Stop(); }

void ZegoEventThread::Post(std::function<void()> event) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!thread_.joinable()) {
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
  }
  queue_.push_back(std::move(event));
  changed_.notify_all();
}

void ZegoEventThread::Stop() {
  std::thread finished;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // An event that calls Stop cannot join its own thread, so only the queue is emptied.
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) {
      queue_.clear();
      return;
    }
    stopping_ = true;
    queue_.clear();
    changed_.notify_all();
    // Run needs the lock to return, so the join happens after it is released.
    finished.swap(thread_);
  }
  finished.join();
}

bool ZegoEventThread::WaitIdle(std::chrono::milliseconds deadline) {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, deadline, [this] { return queue_.empty() && !running_event_; });
}

void ZegoEventThread::Run() {
  std::unique_lock<std::mutex> hold(lock_);
  while (true) {
    changed_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) {
      return;
    }
    std::function<void()> event = std::move(queue_.front());
    queue_.pop_front();
    running_event_ = true;
    hold.unlock();
    event();
    // Captures are destroyed unlocked, so a destructor may call Post.
    event = nullptr;
    hold.lock();
    running_event_ = false;
    changed_.notify_all();
  }
}

}  // namespace zego_sdk
