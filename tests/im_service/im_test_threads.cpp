#include "im_test_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "tests/support/test_set_up.h"
#include "tests/support/wait_until.h"

namespace {

class UiHelperThread : public ::testing::Environment {
public:
  void SetUp() override { threads_.StartThreads(TaskThreadBit(kThreadUiHelper)); }
  void TearDown() override { threads_.StopAllThreads(); }

private:
  BaseThreadManager threads_;
};

const bool kRegistered = RegisterTestSetUp(
    TestSetUpPhase::kBeforeTests, [] { ::testing::AddGlobalTestEnvironment(new UiHelperThread); });

}  // namespace

bool RunOnUiHelper(const std::function<void()>& fn) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  if (!PostTask(kThreadUiHelper, [fn, done] {
        fn();
        *done = true;
      })) {
    return false;
  }
  return WaitUntil([done] { return done->load(); });
}

bool WaitForUiHelper() {
  return RunOnUiHelper([] {});
}
