/*
 * Checks that posted tasks run on a single thread other than the posters', in posting order, and
 * that a flush waits for them within a time limit. The tasks write to a shared Runs, and the tests
 * read it under its lock after a flush. Where timing could change the outcome, a promise holds the
 * first task until the test lets it go.
 */
#include "platform/agora_signal/signal_callback_thread.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using agora_sdk_win::SignalCallbackThread;

constexpr int kFlushMs = 5000;

// What the tasks saw, written only on the callback thread and read after a flush.
struct Runs {
  std::mutex mutex;
  std::vector<std::string> order;
  std::set<std::thread::id> threads;
  void Add(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    order.push_back(name);
    threads.insert(std::this_thread::get_id());
  }
};

TEST(SignalCallbackThreadTest, TasksFromManyThreadsRunOnOneOtherThreadInEachPostersOrder) {
  constexpr int kPosters = 4;
  constexpr int kEach = 500;
  // Each task holds its own reference, so one still queued when an assertion ends the test early
  // writes to live memory.
  auto runs = std::make_shared<Runs>();
  std::vector<std::thread> posters;
  std::set<std::thread::id> poster_ids{std::this_thread::get_id()};
  std::mutex ids_mutex;
  for (int p = 0; p < kPosters; ++p) {
    // p is copied because the loop changes it; the locals taken by reference live until the joins
    // below.
    posters.emplace_back([&, p] {
      {
        std::lock_guard<std::mutex> lock(ids_mutex);
        poster_ids.insert(std::this_thread::get_id());
      }
      for (int i = 0; i < kEach; ++i) {
        SignalCallbackThread::Post(
            [runs, p, i] { runs->Add(std::to_string(p) + ":" + std::to_string(i)); });
      }
    });
  }
  for (std::thread& poster : posters) {
    poster.join();
  }
  ASSERT_TRUE(SignalCallbackThread::Flush(kFlushMs));

  std::lock_guard<std::mutex> lock(runs->mutex);
  ASSERT_EQ(runs->order.size(), static_cast<size_t>(kPosters * kEach));
  ASSERT_EQ(runs->threads.size(), 1u);
  EXPECT_EQ(poster_ids.count(*runs->threads.begin()), 0u);
  std::map<int, int> next;
  for (const std::string& name : runs->order) {
    // "2:17" is poster 2's task 17, so next[2] must be 17 by then. Together with the size check
    // this rules out lost and repeated tasks; no order is expected between posters.
    const int poster = std::stoi(name.substr(0, name.find(':')));
    EXPECT_EQ(std::stoi(name.substr(name.find(':') + 1)), next[poster]++) << name;
  }
}

// A frame's callbacks are posted from a running task: they queue behind what
// was posted before them, never ahead of it.
TEST(SignalCallbackThreadTest, TasksPostedByARunningTaskKeepPostingOrder) {
  auto runs = std::make_shared<Runs>();
  auto gate = std::make_shared<std::promise<void>>();
  std::shared_future<void> open = gate->get_future().share();
  SignalCallbackThread::Post([runs, open] {
    // Holds this task until "second" is queued; otherwise "inner" could be posted ahead of it.
    open.wait();
    runs->Add("first");
    SignalCallbackThread::Post([runs] {
      runs->Add("inner");
      SignalCallbackThread::Post([runs] { runs->Add("inner of inner"); });
    });
  });
  SignalCallbackThread::Post([runs] { runs->Add("second"); });
  gate->set_value();
  // Each flush lets one more level of nested posts run.
  for (int level = 0; level < 3; ++level) {
    ASSERT_TRUE(SignalCallbackThread::Flush(kFlushMs));
  }

  std::lock_guard<std::mutex> lock(runs->mutex);
  EXPECT_EQ(runs->order, (std::vector<std::string>{"first", "second", "inner", "inner of inner"}));
}

TEST(SignalCallbackThreadTest, FlushWaitsForTasksPostedBeforeItAndGivesUpAfterItsTime) {
  auto runs = std::make_shared<Runs>();
  auto gate = std::make_shared<std::promise<void>>();
  std::shared_future<void> open = gate->get_future().share();
  SignalCallbackThread::Post([runs, open] {
    open.wait();
    runs->Add("held");
  });
  // Only the gate can end the held task, so these 20 ms run out however fast the machine is.
  EXPECT_FALSE(SignalCallbackThread::Flush(20));
  gate->set_value();
  EXPECT_TRUE(SignalCallbackThread::Flush(kFlushMs));
  std::lock_guard<std::mutex> lock(runs->mutex);
  EXPECT_EQ(runs->order, std::vector<std::string>{"held"});
}

}  // namespace
