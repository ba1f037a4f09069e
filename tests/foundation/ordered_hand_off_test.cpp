/*
 * Checks when OrderedHandOff runs a closure at once and when it queues it behind earlier notices
 * on a task thread. The fixture starts a real task thread, and the recorder logs the name of each
 * closure as it runs, under a lock because either thread may be running it. A hold keeps the task
 * thread busy during the steps, so what ran at once can be told from what had to wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "foundation/ordered_hand_off.h"
#include "foundation/task_post.h"
#include "tests/support/thread_hold.h"
#include "tests/support/wait_until.h"

namespace {

using Events = std::vector<std::string>;

class HandOffRecorder {
public:
  StdClosure Closure(const std::string& event) {
    return [this, event] {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(event);
    };
  }
  Events events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

private:
  std::mutex mutex_;
  Events events_;
};

// Relies on the thread running its tasks in order: once this one has run, so have those posted
// before it. The flag is shared, so a task that runs after the wait has ended still writes to live
// memory.
bool FlushThread(int thread_number) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  return PostTask(thread_number, [done] { *done = true; }) &&
         WaitUntil([done] { return done->load(); });
}

class OrderedHandOffTest : public ::testing::Test {
protected:
  static constexpr TaskThreadId kThread = kThreadUiHelper;

  void SetUp() override { threads_.StartThreads(TaskThreadBit(kThread)); }
  void TearDown() override { threads_.Stop(); }

  // What ran while the task thread was held busy with something else and steps
  // were handed over, and then what ran in all once it was free.
  std::pair<Events, Events> RunWhileThreadHeld(const std::function<void()>& steps) {
    ThreadHold hold;
    hold.Arm();
    PostTask(kThread, [&hold] { hold.Pass(); });
    Events at_once;
    EXPECT_TRUE(hold.ActWhileHeld([&] {
      steps();
      at_once = recorder_.events();
    }));
    // The posted task refers to the local hold, so it has to finish before this function returns.
    EXPECT_TRUE(FlushThread(kThread));
    return {at_once, recorder_.events()};
  }

  BaseThreadManager threads_;
  HandOffRecorder recorder_;
};

TEST_F(OrderedHandOffTest, MessagesRunAtOnceUnlessANoticeHandedOverBeforeThemStillWaits) {
  // The steps ('n' hands a notice over, 'm' a message, each named by its position)
  // and what ran at once.
  const std::vector<std::pair<std::string, Events>> cases = {
      {"mm", {"m0", "m1"}},
      {"nmm", {}},
      {"mnmnm", {"m0"}},
  };
  for (const auto& c : cases) {
    const std::string& steps_given = c.first;
    SCOPED_TRACE(steps_given);
    OrderedHandOff hand_off(kThread);
    Events given;
    const auto steps = [&] {
      for (size_t index = 0; index < steps_given.size(); ++index) {
        const std::string name = steps_given[index] + std::to_string(index);
        given.push_back(name);
        if (steps_given[index] == 'n') {
          hand_off.Post(recorder_.Closure(name));
        } else {
          hand_off.RunOrPost(recorder_.Closure(name));
        }
      }
    };
    // The recorder is shared by all cases, so earlier entries are skipped: the second case starts
    // after "m0", "m1" and "later".
    const size_t before = recorder_.events().size();
    // For "mnmnm", m0 runs at once, n1 waits, and so m2 and m4 have to queue too, which keeps the
    // full order m0 n1 m2 n3 m4.
    const auto [at_once, all] = RunWhileThreadHeld(steps);
    EXPECT_EQ(Events(at_once.begin() + before, at_once.end()), c.second);
    EXPECT_EQ(Events(all.begin() + before, all.end()), given);

    // Once what waited has run, a message runs at once again.
    const auto [later, ignored] =
        RunWhileThreadHeld([&] { hand_off.RunOrPost(recorder_.Closure("later")); });
    EXPECT_EQ(later.back(), "later");
  }
}

TEST_F(OrderedHandOffTest, ANoticeTheThreadNeverRunsHoldsNoMessageBack) {
  // With the thread stopped the notice cannot be queued, so it must not count as waiting. TearDown
  // stops the threads a second time.
  threads_.Stop();
  OrderedHandOff hand_off(kThread);
  hand_off.Post(recorder_.Closure("notice"));
  hand_off.RunOrPost(recorder_.Closure("message"));
  EXPECT_EQ(recorder_.events(), Events{"message"});
}

}  // namespace
