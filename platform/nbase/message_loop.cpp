/*
 * Runs one thread's tasks one after another, and lets a task start a nested run of the same loop.
 * Posts of all four kinds enter the shared incoming queue; the loop takes them in batches, runs
 * the immediate ones, moves delayed ones to a heap and holds back non-nestable ones while nested.
 * A pass of Run tries immediate work, then one delayed task, then one held-back task, and waits
 * only when none was found. The batch, heap and held-back list have no lock, since only the loop's
 * thread uses them, and nested runs share them.
 */
#include "platform/nbase/message_loop.h"

#include <algorithm>

#include "platform/nbase/incoming_task_queue.h"

namespace nbase {

namespace {

thread_local MessageLoop* current_loop = nullptr;

// Heap order: the earliest due time on top, posting order among equals.
bool DueLater(const PendingTask& a, const PendingTask& b) {
  // The standard heap functions put the greatest element in front, so "due later" has to count as
  // "less". With equal due times of 500, sequence 7 comes out before sequence 9.
  if (a.due_us != b.due_us) {
    return a.due_us > b.due_us;
  }
  return a.sequence > b.sequence;
}

}  // namespace

MessageLoop::MessageLoop(Clock* clock)
    : clock_(clock ? clock : GetClock()),
      incoming_(std::make_shared<IncomingTaskQueue>(clock_)),
      proxy_(std::make_shared<MessageLoopProxy>(incoming_)) {
  current_loop = this;
  clock_->AddWaiter(incoming_.get());
}

MessageLoop::~MessageLoop() {
  // The clock holds a plain pointer to the queue, so it has to let go before the queue can be
  // freed.
  clock_->RemoveWaiter(incoming_.get());
  std::vector<PendingTask> dropped;
  incoming_->Close(&dropped);
  if (current_loop == this) {
    current_loop = nullptr;
  }
  // The tasks die here, after the queue refuses new ones, so a task's destructor
  // that posts back cannot reach this loop any more.
}

MessageLoop* MessageLoop::current() { return current_loop; }

void MessageLoop::PostTask(StdClosure task) { incoming_->Add(std::move(task), 0, true); }

void MessageLoop::PostDelayedTask(StdClosure task, int64_t delay_us) {
  incoming_->Add(std::move(task), delay_us, true);
}

void MessageLoop::PostNonNestableTask(StdClosure task) {
  incoming_->Add(std::move(task), 0, false);
}

void MessageLoop::PostNonNestableDelayedTask(StdClosure task, int64_t delay_us) {
  incoming_->Add(std::move(task), delay_us, false);
}

void MessageLoop::Run() {
  RunState state;
  state.previous = run_state_;
  run_state_ = &state;
  ++run_depth_;
  for (;;) {
    bool did_work = DoWork();
    // DoDelayedWork stands left of the || so that it is called even after DoWork ran something;
    // otherwise a steady stream of posts would starve the delayed tasks.
    did_work = DoDelayedWork() || did_work;
    if (did_work || DoIdleWork()) {
      continue;
    }
    if (state.quit_when_idle) {
      break;
    }
    incoming_->Wait(NextDelayedDue());
  }
  --run_depth_;
  run_state_ = state.previous;
}

void MessageLoop::Quit() {
  if (run_state_) {
    run_state_->quit_when_idle = true;
  }
}

bool MessageLoop::DoWork() {
  for (;;) {
    if (work_index_ == work_.size()) {
      work_.clear();
      work_index_ = 0;
      incoming_->TakeAll(&work_);
      if (work_.empty()) {
        return false;
      }
    }
    // The index moves on before the task runs, so a nested run started by the task continues with
    // the next one.
    PendingTask pending = std::move(work_[work_index_++]);
    if (pending.due_us > 0) {
      delayed_.push_back(std::move(pending));
      std::push_heap(delayed_.begin(), delayed_.end(), DueLater);
      continue;
    }
    // A task that was only held back is not counted as work, and the search goes on.
    const bool ran = pending.nestable || !IsNested();
    RunOrDefer(std::move(pending));
    if (ran) {
      return true;
    }
  }
}

bool MessageLoop::DoDelayedWork() {
  if (delayed_.empty() || delayed_.front().due_us > clock_->NowMicroseconds()) {
    return false;
  }
  std::pop_heap(delayed_.begin(), delayed_.end(), DueLater);
  PendingTask pending = std::move(delayed_.back());
  delayed_.pop_back();
  RunOrDefer(std::move(pending));
  return true;
}

bool MessageLoop::DoIdleWork() {
  if (IsNested() || deferred_index_ == deferred_.size()) {
    return false;
  }
  // Index and list are settled before the call, because the task may start a nested run that holds
  // back more tasks.
  StdClosure task = std::move(deferred_[deferred_index_++].task);
  if (deferred_index_ == deferred_.size()) {
    deferred_.clear();
    deferred_index_ = 0;
  }
  task();
  return true;
}

void MessageLoop::RunOrDefer(PendingTask&& pending) {
  if (!pending.nestable && IsNested()) {
    deferred_.push_back(std::move(pending));
    return;
  }
  // Moved out first: a nested run inside the task may reshuffle the queues.
  StdClosure task = std::move(pending.task);
  task();
}

bool MessageLoop::HasDueTask() const {
  return !delayed_.empty() && delayed_.front().due_us <= clock_->NowMicroseconds();
}

bool MessageLoop::HasWorkLeft() const {
  return work_index_ < work_.size() || incoming_->HasTasks() ||
         deferred_index_ < deferred_.size() || HasDueTask();
}

int64_t MessageLoop::NextDelayedDue() const {
  return delayed_.empty() ? -1 : delayed_.front().due_us;
}

}  // namespace nbase
