/*
 * Records event texts with the thread each came on, and runs the UI-helper thread that the Agora
 * tests post to. Add is called on whichever thread delivers an event, while the waiting methods
 * test copies taken under the same mutex. UiHelperThreadId and FlushUiHelperThread work by posting
 * a task, so the environment's SetUp must have run first.
 */
#include "agora_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>

#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "tests/support/test_set_up.h"
#include "tests/support/wait_until.h"

namespace {

// The managers post every vendor event to the UI-helper thread.
class AgoraEnvironment : public ::testing::Environment {
public:
  void SetUp() override { threads_.StartThreads(TaskThreadBit(kThreadUiHelper)); }
  void TearDown() override { threads_.Stop(); }

private:
  BaseThreadManager threads_;
};

// The constant exists for its initializer, which registers the hook before main runs. gtest takes
// ownership of the environment, so nothing here deletes it.
const bool kRegistered = RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] {
  ::testing::AddGlobalTestEnvironment(new AgoraEnvironment);
});

}  // namespace

void EventRecorder::Add(const std::string& event) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(event);
  threads_.push_back(std::this_thread::get_id());
}

std::vector<std::string> EventRecorder::Events() {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

bool EventRecorder::WaitFor(size_t count) {
  return WaitUntil([this, count] { return Events().size() >= count; });
}

bool EventRecorder::WaitForEvent(const std::string& event, size_t from) {
  return WaitUntil([this, &event, from] {
    const std::vector<std::string> events = Events();
    // The size test must come first, because an iterator past the end is undefined: with three
    // events and from 3 the answer is false without a search.
    return events.size() > from &&
           std::find(events.begin() + static_cast<long>(from), events.end(), event) != events.end();
  });
}

std::vector<std::string> EventRecorder::Before(const std::string& fence, size_t from) {
  if (!WaitForEvent(fence, from)) {
    return {};
  }
  const std::vector<std::string> events = Events();
  const auto start = events.begin() + static_cast<long>(from);
  return std::vector<std::string>(start, std::find(start, events.end(), fence));
}

std::vector<std::string> EventRecorder::OffUiHelperThread() {
  // Fetched before locking, since the first call waits for the UI-helper thread, which may itself
  // be waiting for mutex_ in Add.
  const std::thread::id ui_helper = UiHelperThreadId();
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> off;
  for (size_t index = 0; index < events_.size(); ++index) {
    if (threads_[index] != ui_helper) {
      off.push_back(events_[index]);
    }
  }
  return off;
}

std::thread::id UiHelperThreadId() {
  static const std::thread::id id = [] {
    auto promise = std::make_shared<std::promise<std::thread::id>>();
    PostTask(kThreadUiHelper, [promise] { promise->set_value(std::this_thread::get_id()); });
    return promise->get_future().get();
  }();
  return id;
}

void FlushUiHelperThread() {
  // Two rounds: the SDK's events reach the thread through a hand-off whose running
  // drain queues a second one, behind the first round's marker, for the events that
  // came while it ran.
  for (int round = 0; round < 2; ++round) {
    // Shared with the task, which may still run after wait_for has given up.
    auto done = std::make_shared<std::promise<void>>();
    PostTask(kThreadUiHelper, [done] { done->set_value(); });
    done->get_future().wait_for(kTestDeadline);
  }
}
