#include "platform/hub_link/callback_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait_until.h"

namespace {

using hub::CallbackThread;
using AtStop = CallbackThread::AtStop;

constexpr int kFlushMs = 5000;

// What ran, in order, and on which threads.
class Runs {
public:
  void Add(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    order_.push_back(name);
    threads_.insert(std::this_thread::get_id());
  }
  std::vector<std::string> Order() {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_;
  }
  std::set<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

private:
  std::mutex mutex_;
  std::vector<std::string> order_;
  std::set<std::thread::id> threads_;
};

// Holds the task that waits on it until Open.
class Gate {
public:
  void Wait() { open_.wait(); }
  void Open() { promise_.set_value(); }

private:
  std::promise<void> promise_;
  std::shared_future<void> open_ = promise_.get_future().share();
};

TEST(CallbackThreadTest, RunsTasksOnOneThreadOfItsOwnInPostingOrder) {
  Runs runs;
  Gate gate;
  CallbackThread thread(AtStop::kRunQueued);
  // The first task holds the thread while the rest queue behind it, and posts one
  // more that must come after them.
  thread.Post([&] {
    gate.Wait();
    runs.Add("0");
    thread.Post([&] { runs.Add("posted by 0"); });
  });
  std::vector<std::string> expected{"0"};
  for (int i = 1; i < 50; ++i) {
    thread.Post([&runs, i] { runs.Add(std::to_string(i)); });
    expected.push_back(std::to_string(i));
  }
  expected.push_back("posted by 0");
  gate.Open();
  // The second flush waits for what the first task posted.
  ASSERT_TRUE(thread.Flush(kFlushMs));
  ASSERT_TRUE(thread.Flush(kFlushMs));

  EXPECT_EQ(runs.Order(), expected);
  ASSERT_EQ(runs.Threads().size(), 1u);
  EXPECT_NE(*runs.Threads().begin(), std::this_thread::get_id());
}

// Stop comes while a task runs, with another queued behind it and one more posted
// by the running task.
TEST(CallbackThreadTest, StopWhileBusyRunsOrDropsWhatIsQueuedThenEnds) {
  const struct {
    AtStop at_stop;
    std::vector<std::string> ran;
  } cases[] = {
      {AtStop::kRunQueued, {"busy", "queued", "posted by busy", "end"}},
      {AtStop::kDropQueued, {"busy", "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at_stop == AtStop::kRunQueued ? "run queued" : "drop queued");
    Runs runs;
    Gate started;
    Gate gate;
    CallbackThread thread(c.at_stop, [&] { runs.Add("end"); });
    thread.Post([&] {
      started.Open();
      gate.Wait();
      runs.Add("busy");
      thread.Post([&] { runs.Add("posted by busy"); });
    });
    // Queued once the thread has taken the busy task, not beside it.
    started.Wait();
    thread.Post([&] { runs.Add("queued"); });
    Gate stopping;
    std::thread stopper([&] {
      stopping.Open();
      thread.Stop();
    });
    stopping.Wait();
    if (c.at_stop == AtStop::kDropQueued) {
      // Refused posts show that the stop has come; running what is queued shows
      // nothing until the end, and either order of the stop and the gate holds.
      ASSERT_TRUE(WaitUntil([&] { return !thread.Post([] {}); }));
    }
    gate.Open();
    stopper.join();

    EXPECT_EQ(runs.Order(), c.ran);
    EXPECT_EQ(runs.Threads().size(), 1u);
  }
}

TEST(CallbackThreadTest, PostAfterStopIsRefusedAndDropsTheTask) {
  for (AtStop at_stop : {AtStop::kRunQueued, AtStop::kDropQueued}) {
    CallbackThread thread(at_stop);
    thread.Stop();
    auto held = std::make_shared<int>(0);
    EXPECT_FALSE(thread.Post([held] { ++*held; }));
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(thread.Flush(kFlushMs));
    thread.Stop();
    EXPECT_EQ(*held, 0);
  }
}

}  // namespace
