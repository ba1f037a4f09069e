#include <gtest/gtest.h>

#include "foundation/base_thread_manager.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/test_set_up.h"

namespace {

// Upload ends run on the API thread, as in the program.
class LessonServiceThreads : public ::testing::Environment {
public:
  void SetUp() override { threads_.StartThreads(TaskThreadBit(kThreadApi)); }
  void TearDown() override { threads_.StopAllThreads(); }

private:
  BaseThreadManager threads_;
};

const bool kThreadsRegistered = RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] {
  ::testing::AddGlobalTestEnvironment(new LessonServiceThreads);
});

}  // namespace
