/*
 * Tests a re-entrant lock and the scope-bound holder that releases it. Whether the lock is held is
 * always asked from a second thread, because the owning thread could take it again and would learn
 * nothing. The last test checks mutual exclusion itself by letting several threads raise one plain
 * counter.
 */
#include <gtest/gtest.h>

#include <future>

#include "foundation/critical_section_holder.h"
#include "foundation/critical_section_lock.h"

namespace {

// Asks from another thread whether the lock is free, releasing it again if so.
bool FreeForOtherThread(CriticalSectionLock& lock) {
  // The async policy forces a new thread; a deferred task would run inside get() on the calling
  // thread, where a held lock can be taken again.
  return std::async(std::launch::async,
                    [&lock] {
                      if (!lock.TryAcquire()) {
                        return false;
                      }
                      lock.Release();
                      return true;
                    })
      .get();
}

TEST(CriticalSectionLockTest, ReentrantUntilEveryAcquireIsReleased) {
  CriticalSectionLock lock;
  lock.Acquire();
  lock.Acquire();
  EXPECT_TRUE(lock.TryAcquire());
  lock.Release();
  lock.Release();
  // Three acquires, counting the successful TryAcquire, against two releases leave one level held.
  EXPECT_FALSE(FreeForOtherThread(lock));
  lock.Release();
  EXPECT_TRUE(FreeForOtherThread(lock));
}

TEST(CriticalSectionLockTest, TryAcquireOnFreeLock) {
  CriticalSectionLock lock;
  ASSERT_TRUE(lock.TryAcquire());
  EXPECT_FALSE(FreeForOtherThread(lock));
  lock.Release();
}

TEST(CriticalSectionLockTest, HolderReleasesAtScopeEndAndOnException) {
  CriticalSectionLock lock;
  {
    CriticalSectionHolder holder(lock);
    EXPECT_FALSE(FreeForOtherThread(lock));
  }
  EXPECT_TRUE(FreeForOtherThread(lock));
  try {
    // Built from a pointer this time; unwinding from the throw has to run its destructor.
    CriticalSectionHolder holder(&lock);
    throw 1;
  } catch (int) {
  }
  EXPECT_TRUE(FreeForOtherThread(lock));
}

TEST(CriticalSectionLockTest, EmptyHolderReleasesNothing) {
  CriticalSectionLock lock;
  lock.Acquire();
  { CriticalSectionHolder holder(nullptr); }
  EXPECT_FALSE(FreeForOtherThread(lock));
  lock.Release();
}

TEST(CriticalSectionLockTest, SerialisesIncrementsFromManyThreads) {
  CriticalSectionLock lock;
  int counter = 0;
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  std::vector<std::future<void>> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.push_back(std::async(std::launch::async, [&] {
      for (int i = 0; i < kRounds; ++i) {
        CriticalSectionHolder holder(lock);
        ++counter;
      }
    }));
  }
  for (auto& worker : workers) {
    worker.get();
  }
  // Joining the workers first makes this read safe without the lock. Lost updates would leave the
  // total below 4 * 20000 = 80000.
  EXPECT_EQ(counter, kThreads * kRounds);
}

}  // namespace
