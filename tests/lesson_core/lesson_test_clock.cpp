/*
 * Puts the tests on a clock they move by hand, installed before the application exists, and runs
 * the UI-helper and course-command threads for the whole test run.
 */
#include "lesson_test_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "tests/support/test_set_up.h"
#include "tests/support/wait_until.h"

namespace {

class LessonThreads : public ::testing::Environment {
public:
  void SetUp() override {
    threads_.StartThreads(TaskThreadBit(kThreadUiHelper) | TaskThreadBit(kThreadCourseCommand));
  }
  void TearDown() override { threads_.StopAllThreads(); }

private:
  BaseThreadManager threads_;
};

const bool kClockInstalled = RegisterTestSetUp(TestSetUpPhase::kBeforeApplication,
                                               [] { nbase::SetClock(&LessonTestClock()); });
const bool kThreadsRegistered = RegisterTestSetUp(
    TestSetUpPhase::kBeforeTests, [] { ::testing::AddGlobalTestEnvironment(new LessonThreads); });

}  // namespace

nbase::TestClock& LessonTestClock() {
  static nbase::TestClock clock;
  return clock;
}

bool FlushTaskThread(int thread_number) {
  // The flag is shared so that a task running after the wait gave up still writes to live memory.
  // A refused post returns false without waiting.
  auto done = std::make_shared<std::atomic<bool>>(false);
  return PostTask(thread_number, [done] { *done = true; }) &&
         WaitUntil([done] { return done->load(); });
}
