/*
 * Checks the order in which a message loop runs its tasks, how it quits and nests, and how other
 * threads post to it through its proxy. The fixture drives a loop from a test clock, so time moves
 * when a task calls Advance and no real waiting is needed. Run returns after a Quit, so each of
 * these tests posts a task that quits. The thread tests build the loop on its own thread and hand
 * its proxy back through a promise; the last tests check the system clock itself.
 */
#include "platform/nbase/message_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/nbase/test_clock.h"

namespace {

using nbase::MessageLoop;

// Looks the loop up when the task runs, so the same function quits whichever loop runs it, on
// whichever thread.
void QuitCurrent() { MessageLoop::current()->Quit(); }

class MessageLoopTest : public ::testing::Test {
protected:
  // Declared before the loop, which is given a pointer to it: members are destroyed in reverse
  // order, so the clock outlives the loop.
  nbase::TestClock clock_;
  MessageLoop loop_{&clock_};
  std::vector<std::string> order_;

  nbase::StdClosure Record(const std::string& name) {
    return [this, name] { order_.push_back(name); };
  }
};

TEST_F(MessageLoopTest, ImmediateTasksRunInPostingOrder) {
  EXPECT_EQ(MessageLoop::current(), &loop_);
  for (const char* name : {"a", "b", "c"}) {
    loop_.PostTask(Record(name));
  }
  loop_.PostTask(&QuitCurrent);
  loop_.Run();
  EXPECT_EQ(order_, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MessageLoopTest, DelayedTasksRunByDueTimeThenPostingOrder) {
  struct Post {
    const char* name;
    int64_t delay_us;
  };
  // Delays of 0 and -5 both count as immediate and keep their posting order. The others run by due
  // time, 100, 100, 200 and 300, with the tie settled by posting order, which gives first, second,
  // middle, late.
  for (const Post& post : {Post{"late", 300}, Post{"first", 100}, Post{"second", 100},
                           Post{"middle", 200}, Post{"now", 0}, Post{"negative", -5}}) {
    loop_.PostDelayedTask(Record(post.name), post.delay_us);
  }
  loop_.PostTask([this] {
    // The clock moves before the quit, because a quitting loop still runs what is due and leaves
    // the rest.
    clock_.Advance(300);
    QuitCurrent();
  });
  loop_.Run();
  EXPECT_EQ(order_,
            (std::vector<std::string>{"now", "negative", "first", "second", "middle", "late"}));
}

TEST_F(MessageLoopTest, ImmediateTaskOvertakesDelayedTaskNotYetDue) {
  loop_.PostDelayedTask(Record("delayed"), 1000000);
  loop_.PostDelayedTask(Record("immediate"), 0);
  loop_.PostTask([this] {
    // One microsecond short of the delay, so the delayed task must still be left out when the loop
    // quits.
    clock_.Advance(999999);
    QuitCurrent();
  });
  loop_.Run();
  EXPECT_EQ(order_, (std::vector<std::string>{"immediate"}));
}

TEST_F(MessageLoopTest, TellsWhetherADueDelayedTaskStillWaits) {
  std::vector<bool> due;
  loop_.PostDelayedTask(Record("delayed"), 10);
  loop_.PostTask([this, &due] {
    due.push_back(loop_.HasDueTask());
    clock_.Advance(10);
    due.push_back(loop_.HasDueTask());
    // Posted after the delayed task came due, yet it must find nothing due: the loop serves the
    // delayed task first, which gives the last false in the expected list.
    loop_.PostTask([this, &due] {
      due.push_back(loop_.HasDueTask());
      QuitCurrent();
    });
  });
  loop_.Run();
  EXPECT_EQ(due, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(order_, (std::vector<std::string>{"delayed"}));
}

TEST_F(MessageLoopTest, TellsWhetherWorkWaitsToRunNow) {
  std::vector<bool> left;
  // The next task waits in the same batch.
  loop_.PostTask([this, &left] { left.push_back(loop_.HasWorkLeft()); });
  loop_.PostTask([this] { loop_.PostTask(Record("handed on")); });
  // What the task before handed on waits, though this one was posted first.
  loop_.PostTask([this, &left] {
    left.push_back(loop_.HasWorkLeft());
    loop_.PostTask([this, &left] {
      left.push_back(loop_.HasWorkLeft());
      QuitCurrent();
    });
  });
  loop_.Run();
  EXPECT_EQ(left, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(order_, (std::vector<std::string>{"handed on"}));
}

TEST_F(MessageLoopTest, QuitRunsDueTasksAndDropsLaterOnes) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  loop_.PostDelayedTask([token] {}, 5000);
  loop_.PostDelayedTask(Record("due"), 10);
  // At time 10 the task due at 10 runs and the one due at 5000 doesn't. A task posted after Quit
  // is still accepted and run, as it is due at once.
  loop_.PostTask([this] {
    clock_.Advance(10);
    QuitCurrent();
    loop_.PostTask(Record("posted while quitting"));
  });
  token.reset();
  loop_.Run();
  EXPECT_EQ(order_, (std::vector<std::string>{"due", "posted while quitting"}));
  EXPECT_FALSE(watch.expired()) << "the task due later stays queued until the loop dies";
}

TEST_F(MessageLoopTest, NonNestableTaskWaitsForTheOuterRun) {
  // The non-nestable task is posted first but is held back while the inner Run is active. The
  // inner loop runs the nested task, then the quit, and still the nesting check behind it, before
  // control returns to the outer task.
  loop_.PostTask([this] {
    loop_.PostNonNestableTask(Record("non-nestable"));
    loop_.PostTask(Record("nested"));
    loop_.PostTask(&QuitCurrent);
    EXPECT_FALSE(loop_.IsNested());
    loop_.PostTask([this] { EXPECT_TRUE(loop_.IsNested()); });
    loop_.Run();
    order_.push_back("outer task end");
    // The earlier quit ended the inner run alone, so the outer one needs its own.
    loop_.PostTask(&QuitCurrent);
  });
  loop_.Run();
  EXPECT_EQ(order_, (std::vector<std::string>{"nested", "outer task end", "non-nestable"}));
}

TEST(MessageLoopProxyTest, RefusesTasksOnceTheLoopIsGoneAndReleasesThem) {
  std::shared_ptr<nbase::MessageLoopProxy> proxy;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  {
    MessageLoop loop;
    proxy = loop.proxy();
    // This closure is accepted and dies unrun with the loop; the two posted below are refused. The
    // token can expire only once all three are destroyed.
    EXPECT_TRUE(proxy->PostDelayedTask([token] {}, 1000000));
  }
  EXPECT_FALSE(proxy->PostTask([token] {}));
  EXPECT_FALSE(proxy->PostNonNestableDelayedTask([token] {}, 10));
  token.reset();
  EXPECT_TRUE(watch.expired()) << "refused and dropped tasks must not be kept";
  EXPECT_EQ(MessageLoop::current(), nullptr);
}

// A loop on its own thread, posted to from several threads at once.
TEST(MessageLoopThreadTest, TasksFromManyThreadsAllRunOnTheLoopThread) {
  constexpr int kPosters = 4;
  constexpr int kTasksEach = 2000;
  std::promise<std::shared_ptr<nbase::MessageLoopProxy>> proxy_promise;
  std::thread::id loop_thread_id;
  int count = 0;
  bool all_on_loop_thread = true;
  std::thread loop_thread([&] {
    MessageLoop loop;
    loop_thread_id = std::this_thread::get_id();
    proxy_promise.set_value(loop.proxy());
    loop.Run();
  });
  auto proxy = proxy_promise.get_future().get();
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&] {
      for (int i = 0; i < kTasksEach; ++i) {
        proxy->PostTask([&] {
          // A plain int is enough, because the tasks run one after another on the loop thread and
          // the total is read after that thread is joined.
          ++count;
          all_on_loop_thread = all_on_loop_thread && std::this_thread::get_id() == loop_thread_id;
        });
      }
    });
  }
  for (std::thread& poster : posters) {
    poster.join();
  }
  // Posted once the posters are joined, so it stands behind all 8000 tasks.
  proxy->PostTask(&QuitCurrent);
  loop_thread.join();
  EXPECT_EQ(count, kPosters * kTasksEach);
  EXPECT_TRUE(all_on_loop_thread);
}

TEST(MessageLoopThreadTest, AdvancingTheTestClockWakesAWaitingLoop) {
  nbase::TestClock clock;
  std::promise<std::shared_ptr<nbase::MessageLoopProxy>> proxy_promise;
  std::thread loop_thread([&] {
    MessageLoop loop(&clock);
    proxy_promise.set_value(loop.proxy());
    loop.Run();
  });
  auto proxy = proxy_promise.get_future().get();
  std::promise<void> ran;
  proxy->PostDelayedTask([&] { ran.set_value(); }, 600000000);
  // Make sure the loop has taken the task and sleeps on it before the clock jumps.
  std::promise<void> idle;
  proxy->PostTask([&] { idle.set_value(); });
  idle.get_future().wait();
  clock.Advance(600000000);
  EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  proxy->PostTask(&QuitCurrent);
  loop_thread.join();
}

// An idle loop looks for work for a moment before it sleeps, and waits out a task due
// within that moment instead: delays on either side of it are served, never early.
TEST(MessageLoopThreadTest, DelaysAroundTheIdleMomentAreNeverCutShort) {
  std::promise<std::shared_ptr<nbase::MessageLoopProxy>> proxy_promise;
  std::thread loop_thread([&] {
    MessageLoop loop;
    proxy_promise.set_value(loop.proxy());
    loop.Run();
  });
  auto proxy = proxy_promise.get_future().get();
  nbase::Clock* clock = nbase::GetClock();
  for (int64_t delay_us : {1, 5, 15, 19, 25, 60, 2000}) {
    for (int round = 0; round < 20; ++round) {
      std::promise<void> idle;
      proxy->PostTask([&] { idle.set_value(); });
      idle.get_future().wait();
      std::promise<int64_t> ran_at;
      // Read before posting, so time spent in the post lengthens the measured wait and can't make
      // a task look early.
      const int64_t posted_at = clock->NowMicroseconds();
      proxy->PostDelayedTask([&] { ran_at.set_value(clock->NowMicroseconds()); }, delay_us);
      std::future<int64_t> ran = ran_at.get_future();
      ASSERT_EQ(ran.wait_for(std::chrono::seconds(10)), std::future_status::ready) << delay_us;
      ASSERT_GE(ran.get() - posted_at, delay_us) << "round " << round;
    }
  }
  proxy->PostTask(&QuitCurrent);
  loop_thread.join();
}

// Delays are given in microseconds, so the clock that serves them must move in
// microseconds: of a few successive readings, not all may be whole milliseconds.
TEST(SystemClockTest, CountsMicroseconds) {
  nbase::Clock* clock = nbase::GetClock();
  std::vector<int64_t> readings = {clock->NowMicroseconds()};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (readings.size() < 4 && std::chrono::steady_clock::now() < deadline) {
    const int64_t now = clock->NowMicroseconds();
    ASSERT_GE(now, readings.back());
    if (now != readings.back()) {
      readings.push_back(now);
    }
  }
  ASSERT_EQ(readings.size(), 4u);
  EXPECT_TRUE(std::any_of(readings.begin(), readings.end(), [](int64_t us) { return us % 1000; }))
      << "every reading is a whole millisecond";
}

TEST(SystemClockTest, SetClockInstallsAndRestores) {
  nbase::Clock* system = nbase::GetClock();
  nbase::TestClock clock(42);
  // SetClock returns the clock it replaces, a loop made without a clock takes the installed one,
  // and null brings the system clock back.
  EXPECT_EQ(nbase::SetClock(&clock), system);
  EXPECT_EQ(MessageLoop().clock(), &clock);
  EXPECT_EQ(nbase::SetClock(nullptr), &clock);
  EXPECT_EQ(nbase::GetClock(), system);
}

}  // namespace
