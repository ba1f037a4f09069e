#include "tests/support/test_task_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "platform/nbase/message_loop.h"
#include "tests/support/test_set_up.h"
#include "tests/support/thread_hold.h"
#include "tests/support/wait_until.h"

namespace {

// Function-local statics: the calls come during static initialisation.
int& RequestedThreads() {
  static int bits = 0;
  return bits;
}

class TaskThreads : public ::testing::Environment {
public:
  void SetUp() override { threads_.StartThreads(RequestedThreads()); }
  void TearDown() override { threads_.StopAllThreads(); }

private:
  BaseThreadManager threads_;
};

}  // namespace

bool StartTaskThreadsForRun(int thread_bits) {
  if (RequestedThreads() == 0) {
    RegisterTestSetUp(TestSetUpPhase::kBeforeTests,
                      [] { ::testing::AddGlobalTestEnvironment(new TaskThreads); });
  }
  RequestedThreads() |= thread_bits;
  return true;
}

bool StartTaskThreadsOnTestClock(int thread_bits) {
  static const bool kClockInstalled = RegisterTestSetUp(
      TestSetUpPhase::kBeforeApplication, [] { nbase::SetClock(&TaskThreadTestClock()); });
  return kClockInstalled && StartTaskThreadsForRun(thread_bits);
}

nbase::TestClock& TaskThreadTestClock() {
  static nbase::TestClock clock;
  return clock;
}

// A marker can overtake a delayed task that fell due before it was posted, and a task
// that ran just before it in the same batch can hand on work the marker then precedes:
// look again until the loop has nothing left to run now.
bool FlushTaskThread(int thread_number) {
  enum Seen { kNotYet, kWorkLeft, kCaughtUp };
  for (;;) {
    auto seen = std::make_shared<std::atomic<Seen>>(kNotYet);
    const bool ran =
        PostTask(thread_number,
                 [seen] {
                   *seen = nbase::MessageLoop::current()->HasWorkLeft() ? kWorkLeft : kCaughtUp;
                 }) &&
        WaitUntil([seen] { return seen->load() != kNotYet; });
    if (!ran) {
      return false;
    }
    if (*seen == kCaughtUp) {
      return true;
    }
  }
}

bool RunDueTasksAlone(int thread_number) {
  // The loop runs one due delayed task after each posted one: the second marker
  // comes after whatever the clock made due.
  for (int marker = 0; marker < 2; ++marker) {
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    if (!PostTask(thread_number, [ran] { ran->set_value(); }) ||
        done.wait_for(kTestDeadline) != std::future_status::ready) {
      return false;
    }
  }
  return true;
}

bool ActWhileTaskThreadHeld(int thread_number, const std::function<void()>& act) {
  auto hold = std::make_shared<ThreadHold>();
  hold->Arm();
  return PostTask(thread_number, [hold] { hold->Pass(); }) && hold->ActWhileHeld(act);
}
