/*
 * Checks that callbacks bound to a flag stop working when its owner dies or the flag is cancelled.
 * An Owner hands out callbacks through SupportWeakCallback; a WeakCallbackFlag does the same for
 * code that wants to cancel them by hand. Calling an expired callback does nothing, which the
 * tests see from counters their closures add to. Two tests use several threads, one asking for the
 * flag and one calling during a cancel.
 */
#include "platform/nbase/weak_callback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

class Owner : public nbase::SupportWeakCallback {
public:
  int value = 7;
};

TEST(WeakCallbackTest, RunsWhileTheOwnerLivesAndNothingAfter) {
  auto owner = std::make_unique<Owner>();
  int calls = 0;
  auto callback = owner->ToWeakCallback([&calls](int add) {
    calls += add;
    return calls;
  });
  EXPECT_EQ(callback(2), 2);
  EXPECT_FALSE(callback.Expired());
  owner.reset();
  EXPECT_TRUE(callback.Expired());
  EXPECT_EQ(callback(5), 0) << "an expired callback gives a default result";
  EXPECT_EQ(calls, 2);
}

TEST(WeakCallbackTest, ConvertsToAStdFunctionCallbackSharingTheFlag) {
  auto owner = std::make_unique<Owner>();
  int calls = 0;
  nbase::WeakCallback<std::function<void()>> callback =
      owner->ToWeakCallback([&calls] { ++calls; });
  std::function<void()> closure = callback;
  closure();
  owner.reset();
  closure();
  EXPECT_EQ(calls, 1);
}

TEST(WeakCallbackTest, ACopiedOwnerHasItsOwnFlag) {
  auto original = std::make_unique<Owner>();
  // The copy must not take over the original's flag, or its callbacks would die with the wrong
  // owner.
  Owner copy = *original;
  auto from_copy = copy.ToWeakCallback([] {});
  original.reset();
  EXPECT_FALSE(from_copy.Expired());
}

// Threads that ask a fresh owner for its flag at once all get the same flag: a
// callback made on any of them expires with the owner and not before.
TEST(WeakCallbackTest, ThreadsAskingAtOnceShareOneFlag) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 50; ++round) {
    auto owner = std::make_unique<Owner>();
    std::atomic<int> waiting{kThreads};
    std::vector<std::shared_ptr<nbase::WeakFlag>> flags(kThreads);
    std::vector<std::thread> askers;
    for (int t = 0; t < kThreads; ++t) {
      askers.emplace_back([&, t] {
        waiting.fetch_sub(1);
        // Each thread counts itself in and spins until all eight have, so the calls for the flag
        // start as close together as possible.
        while (waiting.load() > 0) {
          std::this_thread::yield();
        }
        flags[t] = owner->GetWeakFlag().lock();
      });
    }
    for (std::thread& asker : askers) {
      asker.join();
    }
    for (int t = 0; t < kThreads; ++t) {
      ASSERT_NE(flags[t], nullptr);
      EXPECT_EQ(flags[t], flags[0]) << "round " << round << ", thread " << t;
    }
    const std::weak_ptr<nbase::WeakFlag> flag = flags[0];
    // Drops the test's own references, so what keeps the flag alive from here is the owner.
    flags.clear();
    EXPECT_FALSE(flag.expired()) << "the owner keeps the flag it gave out";
    owner.reset();
    EXPECT_TRUE(flag.expired());
  }
}

TEST(WeakCallbackFlagTest, CancelExpiresEarlierCallbacksOnly) {
  nbase::WeakCallbackFlag flag;
  EXPECT_FALSE(flag.HasUsed());
  int calls = 0;
  auto before = flag.ToWeakCallback([&calls] { ++calls; });
  EXPECT_TRUE(flag.HasUsed());
  flag.Cancel();
  EXPECT_FALSE(flag.HasUsed());
  // Adds 10 where the first closure adds 1, so the total of 10 tells which of the two ran.
  auto after = flag.ToWeakCallback([&calls] { calls += 10; });
  before();
  after();
  EXPECT_EQ(calls, 10);
}

// Callbacks made and called on several threads while the flag is cancelled: the
// sanitizers watch for races, and once Cancel has returned the old callback is dead.
TEST(WeakCallbackFlagTest, CancelWhileOtherThreadsCall) {
  nbase::WeakCallbackFlag flag;
  std::atomic<int> calls{0};
  auto callback = flag.ToWeakCallback([&calls] { calls.fetch_add(1); });
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&flag, &calls, callback] {
      for (int i = 0; i < 2000; ++i) {
        callback();
        // Made while the cancel may come at any moment, so the total number of calls is not fixed;
        // the test checks instead that the total stays the same when the old callback is called
        // after the joins.
        flag.ToWeakCallback([&calls] { calls.fetch_add(1); })();
      }
    });
  }
  flag.Cancel();
  for (std::thread& caller : callers) {
    caller.join();
  }
  const int before = calls.load();
  callback();
  EXPECT_TRUE(callback.Expired());
  EXPECT_EQ(calls.load(), before);
}

}  // namespace
