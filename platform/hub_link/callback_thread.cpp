#include "platform/hub_link/callback_thread.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <utility>

#include "platform/hub_link/hub_link.h"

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
    wait_.Wake();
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
  wait_.Wake();
  if (thread_.joinable()) {
    thread_.join();
  }
  // What the thread left is destroyed here, outside the lock.
  std::deque<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  dropped.swap(tasks_);
}

void CallbackThread::Serve(HubLink* link) {
  {
    std::lock_guard<std::mutex> lock(serve_mutex_);
    links_.push_back(link);
  }
  wait_.Wake();
}

void CallbackThread::Unserve(HubLink* link) {
  std::lock_guard<std::mutex> lock(serve_mutex_);
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void CallbackThread::Wake() { wait_.Wake(); }

void CallbackThread::Run() {
  std::deque<std::function<void()>> batch;
  std::vector<easywsclient::WakeableWait::Stream> streams;
  for (;;) {
    // What the links read is posted behind the tasks already queued.
    const int wait_ms = ServeLinks(&streams);
    bool idle = false;
    if (!TakeBatch(&batch, &idle)) {
      break;
    }
    for (std::function<void()>& task : batch) {
      task();
    }
    batch.clear();
    if (idle) {
      wait_.Wait(streams, wait_ms);
      // Awake: what the links post from here on needs no wake-up.
      std::lock_guard<std::mutex> lock(mutex_);
      idle_ = false;
    }
  }
  if (at_end_) {
    at_end_();
  }
}

int CallbackThread::ServeLinks(std::vector<easywsclient::WakeableWait::Stream>* streams) {
  streams->clear();
  int wait_ms = -1;
  std::lock_guard<std::mutex> lock(serve_mutex_);
  for (HubLink* link : links_) {
    const int link_wait_ms = link->Serve();
    if (link_wait_ms >= 0 && (wait_ms < 0 || link_wait_ms < wait_ms)) {
      wait_ms = link_wait_ms;
    }
    streams->push_back({link->Descriptor(), link->WantsWrite()});
  }
  return wait_ms;
}

bool CallbackThread::TakeBatch(std::deque<std::function<void()>>* batch, bool* idle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_ && (tasks_.empty() || at_stop_ == AtStop::kDropQueued)) {
    ended_ = true;
    return false;
  }
  // After an empty take a post wakes the wait that follows.
  *idle = tasks_.empty();
  idle_ = *idle;
  batch->swap(tasks_);
  return true;
}

}  // namespace hub
