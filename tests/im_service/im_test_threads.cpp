/*
 * Hands closures to the UI-helper task thread, started during static initialisation, and blocks
 * the caller until they have run or the wait ends.
 */
#include "im_test_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "foundation/task_post.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

const bool kThreadsStarted = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

}  // namespace

bool RunOnUiHelper(const std::function<void()>& fn) {
  // Shared with the posted closure, so the flag stays valid even if this call returns first.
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
