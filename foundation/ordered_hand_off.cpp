#include "foundation/ordered_hand_off.h"

#include <deque>
#include <mutex>
#include <utility>

struct OrderedHandOff::Queue : std::enable_shared_from_this<Queue> {
  explicit Queue(int thread_number_in) : thread_number(thread_number_in) {}

  // Each drain runs what waited when it began, so that the thread's other tasks
  // keep their turn as when every event was a task of its own.
  void PostDrain() {
    PostTask(thread_number,
             [ticket = std::make_shared<DrainTicket>(shared_from_this())] { ticket->Run(); });
  }

  void Drain() {
    std::deque<StdClosure> batch;
    {
      std::lock_guard<std::mutex> lock(mutex);
      batch.swap(waiting);
    }
    for (const StdClosure& closure : batch) {
      closure();
    }
    bool more = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      more = !waiting.empty();
      draining = more;
    }
    if (more) {
      PostDrain();
    }
  }

  // The thread dropped a drain: what waited for it goes too, as a dropped task
  // would, and what comes later is not held behind it for ever.
  void Abandon() {
    std::deque<StdClosure> dropped;
    std::lock_guard<std::mutex> lock(mutex);
    dropped.swap(waiting);
    draining = false;
  }

  // Abandons the queue's drain unless the thread ran it.
  class DrainTicket {
  public:
    explicit DrainTicket(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}
    DrainTicket(const DrainTicket&) = delete;
    DrainTicket& operator=(const DrainTicket&) = delete;
    ~DrainTicket() {
      if (!ran_) {
        queue_->Abandon();
      }
    }
    void Run() {
      ran_ = true;
      queue_->Drain();
    }

  private:
    const std::shared_ptr<Queue> queue_;
    bool ran_ = false;
  };

  const int thread_number;
  std::mutex mutex;
  std::deque<StdClosure> waiting;
  // A drain is posted or running: until it ends, everything waits its turn.
  bool draining = false;
};

OrderedHandOff::OrderedHandOff(int thread_number)
    : queue_(std::make_shared<Queue>(thread_number)) {}

void OrderedHandOff::Post(StdClosure closure) {
  bool start = false;
  {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    queue_->waiting.push_back(std::move(closure));
    start = !queue_->draining;
    queue_->draining = true;
  }
  // Outside the lock: a drain the thread refuses is abandoned at once.
  if (start) {
    queue_->PostDrain();
  }
}

void OrderedHandOff::RunOrPost(StdClosure closure) {
  {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    if (queue_->draining) {
      queue_->waiting.push_back(std::move(closure));
      return;
    }
  }
  closure();
}
