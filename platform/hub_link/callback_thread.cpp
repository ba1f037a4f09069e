#include "platform/hub_link/callback_thread.h"

#include <chrono>
#include <future>
#include <memory>
#include <utility>

namespace hub {

CallbackThread::CallbackThread(AtStop at_stop, std::function<void()> at_end)
    : at_stop_(at_stop), at_end_(std::move(at_end)), thread_([this] { Run(); }) {}

CallbackThread::~CallbackThread() { Stop(); }

bool CallbackThread::Post(std::function<void()> task) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_ || (stopping_ && at_stop_ == AtStop::kDropQueued)) {
      return false;
    }
    tasks_.push_back(std::move(task));
    wake = idle_;
    idle_ = false;
  }
  if (wake) {
    wake_.notify_one();
  }
  return true;
}

bool CallbackThread::Flush(int timeout_ms) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ran = done->get_future();
  return Post([done] { done->set_value(); }) &&
         ran.wait_for(std::chrono::milliseconds(timeout_ms)) == std::future_status::ready;
}

void CallbackThread::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) {
    thread_.join();
  }
  // What the thread left is destroyed here, outside the lock.
  std::deque<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  dropped.swap(tasks_);
}

void CallbackThread::Run() {
  std::deque<std::function<void()>> batch;
  while (TakeBatch(&batch)) {
    for (std::function<void()>& task : batch) {
      task();
    }
    batch.clear();
  }
  if (at_end_) {
    at_end_();
  }
}

bool CallbackThread::TakeBatch(std::deque<std::function<void()>>* batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (tasks_.empty() && !stopping_) {
    idle_ = true;
    wake_.wait(lock);
  }
  idle_ = false;
  if (stopping_ && (tasks_.empty() || at_stop_ == AtStop::kDropQueued)) {
    ended_ = true;
    return false;
  }
  batch->swap(tasks_);
  return true;
}

}  // namespace hub
