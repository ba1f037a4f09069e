/*
 * Runs posted tasks and the handlers of served links on one thread. Each round of Run serves the
 * links, runs the queued tasks, hands over what the links read, runs what those handlers posted,
 * and waits only if the last take found the queue empty. mutex_ guards the queue and its flags,
 * serve_mutex_ the links and the id being handled. Neither is held while a task or handler runs,
 * so both may call Post, Serve or Unserve.
 */
#include "platform/hub_link/callback_thread.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <utility>

#include "platform/hub_link/hub_link.h"

namespace hub {

// thread_ is the last member declared, so the mutexes, queue and flags are built before Run can
// touch them.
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
    // Only the first post after an empty take pays for a wake-up: it clears idle_, and later posts
    // find the thread already on its way.
    wake = idle_;
    idle_ = false;
  }
  if (wake) {
    wait_.Wake();
  }
  return true;
}

// The task shares the promise because Flush may time out and return before the task runs.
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
  // Declared after dropped, so released before it: a destructor of something a task captured may
  // call Post without blocking on mutex_.
  std::lock_guard<std::mutex> lock(mutex_);
  dropped.swap(tasks_);
}

void CallbackThread::Serve(HubLink* link) {
  {
    std::lock_guard<std::mutex> lock(serve_mutex_);
    links_.push_back({link, ++next_link_id_});
  }
  wait_.Wake();
}

void CallbackThread::Unserve(HubLink* link) {
  std::unique_lock<std::mutex> lock(serve_mutex_);
  const auto served = std::find_if(links_.begin(), links_.end(),
                                   [link](const Served& entry) { return entry.link == link; });
  if (served == links_.end()) {
    return;
  }
  const uint64_t id = served->id;
  links_.erase(served);
  // A handler that waited here for its own end would never return. On another thread the wait lets
  // go of serve_mutex_, which EndHandling needs.
  if (std::this_thread::get_id() != thread_.get_id()) {
    handled_.wait(lock, [this, id] { return handling_ != id; });
  }
}

void CallbackThread::Wake() { wait_.Wake(); }

void CallbackThread::Run() {
  std::deque<std::function<void()>> batch;
  std::vector<easywsclient::WakeableWait::Stream> streams;
  std::vector<Read> read;
  for (;;) {
    const int wait_ms = ServeLinks(&streams, &read);
    bool idle = false;
    // What was queued before the read runs before what it read.
    if (!RunBatch(&batch, &idle)) {
      break;
    }
    if (!read.empty()) {
      HandleRead(&read);
      // What the handlers posted runs before the links are read again.
      if (!RunBatch(&batch, &idle)) {
        break;
      }
    }
    if (idle) {
      wait_.Wait(streams, wait_ms);
      // Awake: what is posted from here on needs no wake-up.
      std::lock_guard<std::mutex> lock(mutex_);
      idle_ = false;
    }
  }
  if (at_end_) {
    at_end_();
  }
}

int CallbackThread::ServeLinks(std::vector<easywsclient::WakeableWait::Stream>* streams,
                               std::vector<Read>* read) {
  streams->clear();
  int wait_ms = -1;
  std::lock_guard<std::mutex> lock(serve_mutex_);
  for (const Served& served : links_) {
    HubLink::Received received;
    const int link_wait_ms = served.link->Serve(&received);
    // The shortest non-negative wait wins: -1, 50 and 20 give 20, while -1 alone stays -1.
    if (link_wait_ms >= 0 && (wait_ms < 0 || link_wait_ms < wait_ms)) {
      wait_ms = link_wait_ms;
    }
    streams->push_back({served.link->Descriptor(), served.link->WantsWrite()});
    if (!received.frames.empty() || received.close_code != 0) {
      read->push_back({served, std::move(received)});
    }
  }
  return wait_ms;
}

void CallbackThread::HandleRead(std::vector<Read>* read) {
  for (const Read& entry : *read) {
    HubLink* const link = entry.served.link;
    for (const std::string& frame : entry.received.frames) {
      // Asked before link is touched for each frame, since an earlier handler may have unserved
      // and destroyed it.
      if (!BeginHandling(entry.served.id)) {
        break;
      }
      link->Handle(frame);
      EndHandling();
    }
    if (entry.received.close_code != 0 && BeginHandling(entry.served.id)) {
      link->HandleClose(entry.received.close_code);
      EndHandling();
    }
  }
  read->clear();
}

bool CallbackThread::BeginHandling(uint64_t id) {
  std::lock_guard<std::mutex> lock(serve_mutex_);
  const bool served = std::any_of(links_.begin(), links_.end(),
                                  [id](const Served& entry) { return entry.id == id; });
  if (served) {
    handling_ = id;
  }
  return served;
}

void CallbackThread::EndHandling() {
  {
    std::lock_guard<std::mutex> lock(serve_mutex_);
    handling_ = 0;
  }
  handled_.notify_all();
}

bool CallbackThread::RunBatch(std::deque<std::function<void()>>* batch, bool* idle) {
  if (!TakeBatch(batch, idle)) {
    return false;
  }
  for (std::function<void()>& task : *batch) {
    task();
  }
  batch->clear();
  return true;
}

bool CallbackThread::TakeBatch(std::deque<std::function<void()>>* batch, bool* idle) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With kRunQueued the thread ends only on an empty queue, so tasks posted by the last batch
  // still run. ended_ is set under the lock Post takes, so no task is accepted after this check.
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
