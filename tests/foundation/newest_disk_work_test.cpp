#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "foundation/newest_disk_work.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/test_task_threads.h"

namespace {

class NewestDiskWorkTest : public ::testing::Test {
protected:
  ~NewestDiskWorkTest() override { threads_.StopAllThreads(); }

  void StartHelper() { threads_.StartThreads(TaskThreadBit(kThreadUiHelper)); }

  // Posts a request whose work hands back its number, heard by the reply.
  bool Ask(NewestDiskWork& work, int number) {
    return work.Post([number] { return number; }, [this](int answer) { heard_.push_back(answer); });
  }

  // Runs what the helper thread was given, then the replies it queued.
  static void Settle() {
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }

  BaseThreadManager threads_;
  std::vector<int> heard_;
};

// A reply already queued to the GUI thread is dropped as well when a later
// request overtakes it there.
TEST_F(NewestDiskWorkTest, OnlyTheNewestRequestIsAnswered) {
  StartHelper();
  NewestDiskWork work;
  ASSERT_TRUE(Ask(work, 1));
  ASSERT_TRUE(RunDueTasksAlone(kThreadUiHelper));
  ASSERT_TRUE(Ask(work, 2));
  ASSERT_TRUE(Ask(work, 3));
  Settle();
  EXPECT_EQ(heard_, std::vector<int>({3}));
  ASSERT_TRUE(Ask(work, 4));
  Settle();
  EXPECT_EQ(heard_, std::vector<int>({3, 4}));
}

TEST_F(NewestDiskWorkTest, ForgetDropsWhatIsPendingButNotLaterRequests) {
  StartHelper();
  NewestDiskWork work;
  ASSERT_TRUE(Ask(work, 1));
  work.Forget();
  Settle();
  EXPECT_TRUE(heard_.empty());
  ASSERT_TRUE(Ask(work, 2));
  Settle();
  EXPECT_EQ(heard_, std::vector<int>({2}));
}

TEST_F(NewestDiskWorkTest, AHolderGoneGetsNothing) {
  StartHelper();
  auto work = std::make_unique<NewestDiskWork>();
  ASSERT_TRUE(Ask(*work, 1));
  ASSERT_TRUE(RunDueTasksAlone(kThreadUiHelper));
  work.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(heard_.empty());
}

TEST_F(NewestDiskWorkTest, NothingRunsWithoutTheHelperThread) {
  NewestDiskWork work;
  bool worked = false;
  EXPECT_FALSE(work.Post(
      [&worked] {
        worked = true;
        return 0;
      },
      [this](int answer) { heard_.push_back(answer); }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(worked);
  EXPECT_TRUE(heard_.empty());
}

}  // namespace
