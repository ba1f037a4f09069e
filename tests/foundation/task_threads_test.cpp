/*
 * Tests the numbered task threads: which ones start, the order their closures run in, delayed and
 * repeated posts, and how numbers are claimed and given up. The fixture installs a test clock, so
 * delays pass only when a test advances it, and closures report into a Recorder that the test
 * thread waits on. Flush posts a marker closure and waits for it, which proves that whatever was
 * due ahead of it has finished. ClaimingThread works on the registry directly, without the
 * manager.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_registry.h"
#include "platform/nbase/test_clock.h"
#include "tests/support/wait_until.h"

namespace {

// A limit in real time, independent of the test clock, that keeps a lost closure from hanging the
// run.
constexpr auto kDeadline = std::chrono::seconds(10);

// Collects what task threads report, and lets the test wait for it with a deadline.
class Recorder {
public:
  void Add(const std::string& event) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(event);
    }
    // Notified after the lock is released, so a woken waiter does not block at once on the mutex.
    changed_.notify_all();
  }

  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before sleeping too, so events added before the call count. The
    // answer is false if the deadline passes first.
    return changed_.wait_for(lock, kDeadline, [&] { return events_.size() >= count; });
  }

  std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy made under the lock, so the caller can compare it while threads go on adding.
    return events_;
  }

  StdClosure Closure(const std::string& event) {
    // The closure keeps a plain pointer to this recorder, which must outlive every thread that may
    // still run it.
    return [this, event] { Add(event); };
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

// Waits until everything queued on the thread ahead of this call has run.
bool Flush(int thread_number) {
  // Shared with the closure, so that a closure running after the wait has timed out still finds a
  // live recorder.
  auto done = std::make_shared<Recorder>();
  if (!PostTask(thread_number, [done] { done->Add("flushed"); })) {
    return false;
  }
  return done->WaitFor(1);
}

class TaskThreadsTest : public ::testing::Test {
protected:
  TaskThreadsTest() { nbase::SetClock(&clock_); }
  ~TaskThreadsTest() override {
    // The threads must end first: they still use the clock, and recorder_, declared last, is
    // destroyed before manager_ while closures point at it.
    manager_.Stop();
    nbase::SetClock(nullptr);
  }

  nbase::TestClock clock_;
  BaseThreadManager manager_;
  Recorder recorder_;
};

TEST_F(TaskThreadsTest, StartMaskPicksTheThreads) {
  manager_.StartThreads(TaskThreadBit(kThreadUiHelper) | TaskThreadBit(kThreadCourseCommand));
  // Runs from -1 up to and including the count, so an invalid number at each end is refused as
  // well.
  for (int number = -1; number <= kTaskThreadCount; ++number) {
    const bool expected = number == kThreadUiHelper || number == kThreadCourseCommand;
    EXPECT_EQ(PostTask(number, [] {}), expected) << number;
  }
}

TEST_F(TaskThreadsTest, ClosuresRunOnTheirThreadInPostingOrder) {
  manager_.StartThreads(kAllTaskThreadsMask);
  std::thread::id first;
  std::thread::id second;
  // Held until everything is posted, so the thread's own post comes after "c".
  std::promise<void> posted;
  std::shared_future<void> gate = posted.get_future().share();
  EXPECT_TRUE(PostTask(kThreadUiHelper, [&first, gate] {
    gate.wait();
    first = std::this_thread::get_id();
  }));
  EXPECT_TRUE(PostTask(kThreadUiHelper, recorder_.Closure("a")));
  // Posting to the thread from itself queues behind what is already there.
  EXPECT_TRUE(PostTask(kThreadUiHelper, [&] {
    // Posted before "b" is recorded, yet expected after "c": a post to the own thread is queued
    // and never run on the spot.
    PostTask(kThreadUiHelper, recorder_.Closure("from itself"));
    recorder_.Add("b");
  }));
  EXPECT_TRUE(PostTask(kThreadUiHelper, recorder_.Closure("c")));
  EXPECT_TRUE(PostTask(kThreadApi, [&] { second = std::this_thread::get_id(); }));
  posted.set_value();
  ASSERT_TRUE(recorder_.WaitFor(4));
  // The closure on the other thread records nothing, so only this flush ensures that second has
  // been written before it is read.
  ASSERT_TRUE(Flush(kThreadApi));
  EXPECT_EQ(recorder_.events(), (std::vector<std::string>{"a", "b", "c", "from itself"}));
  EXPECT_NE(first, second);
  EXPECT_NE(first, std::this_thread::get_id());
}

TEST_F(TaskThreadsTest, ImmediateClosureOvertakesOneNotYetDue) {
  manager_.StartThreads(1 << kThreadUiHelper);
  // Delays are in microseconds; 1000000 is the one second that the clock is advanced by below.
  ASSERT_TRUE(PostDelayedTask(kThreadUiHelper, recorder_.Closure("one second"), 1000000));
  ASSERT_TRUE(PostDelayedTask(kThreadUiHelper, recorder_.Closure("at once"), 0));
  ASSERT_TRUE(recorder_.WaitFor(1));
  // A delayed closure released too early would have had its chance to run by the end of this
  // flush.
  ASSERT_TRUE(Flush(kThreadUiHelper));
  EXPECT_EQ(recorder_.events(), (std::vector<std::string>{"at once"}));
  clock_.Advance(1000000);
  ASSERT_TRUE(recorder_.WaitFor(2));
  EXPECT_EQ(recorder_.events(), (std::vector<std::string>{"at once", "one second"}));
}

class TaskThreadsTestOwner : public nbase::SupportWeakCallback {};

TEST_F(TaskThreadsTest, RepeatedTaskEndsWhenItsOwnerDies) {
  constexpr int64_t kDelay = 50000;
  manager_.StartThreads(1 << kThreadHeartbeat);
  auto owner = std::make_unique<TaskThreadsTestOwner>();
  // The token lives inside the repeated closure. Once the local pointer is reset, the weak pointer
  // expires exactly when the last copy of that closure is released.
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> chain_alive = token;
  ASSERT_TRUE(PostRepeatedTask(
      kThreadHeartbeat, owner->ToWeakCallback([this, token] { recorder_.Add("run"); }), kDelay));
  token.reset();
  ASSERT_TRUE(Flush(kThreadHeartbeat));
  EXPECT_TRUE(recorder_.events().empty()) << "the first run comes one delay after posting";
  for (size_t runs = 1; runs <= 2; ++runs) {
    clock_.Advance(kDelay);
    ASSERT_TRUE(recorder_.WaitFor(runs));
    // Queued behind the run, so the run has posted its next turn by then.
    ASSERT_TRUE(Flush(kThreadHeartbeat));
  }
  owner.reset();
  clock_.Advance(kDelay);
  // The release happens on the heartbeat thread when the next turn comes due, so the test has to
  // wait for it.
  ASSERT_TRUE(WaitUntil([&] { return chain_alive.expired(); }))
      << "the repeat must stop and be released";
  // Ten more delays pass, and the count must stay at the two runs made while the owner lived.
  clock_.Advance(kDelay * 10);
  ASSERT_TRUE(Flush(kThreadHeartbeat));
  EXPECT_EQ(recorder_.events().size(), 2u);
}

TEST_F(TaskThreadsTest, RepeatedTaskStopsWhenItsFlagIsCancelled) {
  manager_.StartThreads(1 << kThreadCourseCommand);
  nbase::WeakCallbackFlag flag;
  ASSERT_TRUE(
      PostRepeatedTask(kThreadCourseCommand, flag.ToWeakCallback(recorder_.Closure("tick")), 1000));
  clock_.Advance(1000);
  ASSERT_TRUE(recorder_.WaitFor(1));
  ASSERT_TRUE(Flush(kThreadCourseCommand));
  flag.Cancel();
  // The first advance brings the turn already queued at the time of the cancel, the second any
  // turn that one might have posted.
  clock_.Advance(1000);
  ASSERT_TRUE(Flush(kThreadCourseCommand));
  clock_.Advance(1000);
  ASSERT_TRUE(Flush(kThreadCourseCommand));
  EXPECT_EQ(recorder_.events().size(), 1u);
}

// Every way the threads go away leaves posts refused and their closures released.
TEST_F(TaskThreadsTest, PostsAfterTheThreadsAreGoneAnswerFalse) {
  const std::vector<std::function<void(std::unique_ptr<BaseThreadManager>&)>> ends = {
      [](std::unique_ptr<BaseThreadManager>& manager) { manager->Stop(); },
      [](std::unique_ptr<BaseThreadManager>& manager) { manager.reset(); },
  };
  for (const auto& end : ends) {
    auto manager = std::make_unique<BaseThreadManager>();
    manager->StartThreads(kAllTaskThreadsMask);
    ASSERT_TRUE(PostTask(kThreadApiPing, [] {}));
    end(manager);
    // Every refused closure holds a copy of the token, so the weak pointer expires only if none of
    // them is kept anywhere.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    // Still alive during the posts, so a refusal comes from the missing threads and not from a
    // dead owner.
    TaskThreadsTestOwner owner;
    for (int number = 0; number < kTaskThreadCount; ++number) {
      EXPECT_FALSE(PostTask(number, [token] {}));
      EXPECT_FALSE(PostDelayedTask(
          number, [token] {}, 1000));
      EXPECT_FALSE(PostRepeatedTask(number, owner.ToWeakCallback([token] {}), 1000));
    }
    token.reset();
    EXPECT_TRUE(watch.expired());
  }
}

// A framework thread that claims a number twice (and an invalid one) and gives back all
// it holds when its loop ends, reporting each answer.
class ClaimingThread : public nbase::FrameworkQThread {
public:
  explicit ClaimingThread(int number) : FrameworkQThread("claiming"), number_(number) {}
  // Init and Cleanup run on the thread and use this class's members, so the thread must end before
  // they are destroyed.
  ~ClaimingThread() override { Stop(); }

  std::vector<bool> registrations;
  std::vector<bool> unregistrations;
  bool mapped_after_first_unregistration = false;

protected:
  void Init() override {
    for (int number : {number_, number_, -1}) {
      registrations.push_back(TaskThreadRegistry::RegisterThread(number));
    }
  }
  void Cleanup() override {
    // Each call gives back one registration and answers false when none is left. Two claims give
    // true, true, false; a thread that holds none gets a single false and skips the loop.
    unregistrations.push_back(TaskThreadRegistry::UnregisterThread());
    mapped_after_first_unregistration = TaskThreadRegistry::AcquireMessageLoop(number_) != nullptr;
    while (unregistrations.back()) {
      unregistrations.push_back(TaskThreadRegistry::UnregisterThread());
    }
  }

private:
  const int number_;
};

TEST_F(TaskThreadsTest, SecondClaimOfANumberIsRefused) {
  manager_.StartThreads(1 << kThreadUiHelper);
  ClaimingThread intruder(kThreadUiHelper);
  ASSERT_TRUE(intruder.Start());
  std::thread::id ran_on;
  // Posted while the intruder is running, so the closure shows which of the two threads owns the
  // number.
  ASSERT_TRUE(PostTask(kThreadUiHelper, [&] { ran_on = std::this_thread::get_id(); }));
  ASSERT_TRUE(Flush(kThreadUiHelper));
  EXPECT_NE(ran_on, intruder.thread_id());
  // The intruder fills its vectors on its own thread, the second one only in Cleanup, so they are
  // read after it has stopped.
  intruder.Stop();
  EXPECT_EQ(intruder.registrations, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(intruder.unregistrations, (std::vector<bool>{false}));
  EXPECT_TRUE(Flush(kThreadUiHelper)) << "the first thread keeps its number";
}

TEST_F(TaskThreadsTest, RegistrationsAreCountedPerThread) {
  ClaimingThread thread(kThreadHttp);
  ASSERT_TRUE(thread.Start());
  // The manager was not started, so this works only because the thread itself has claimed the
  // number by the time Start returns.
  EXPECT_TRUE(Flush(kThreadHttp));
  thread.Stop();
  EXPECT_EQ(thread.registrations, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(thread.unregistrations, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(thread.mapped_after_first_unregistration)
      << "one of two registrations was still held";
  EXPECT_FALSE(PostTask(kThreadHttp, [] {}));
}

TEST(TaskThreadRegistryTest, OtherThreadsCannotRegister) {
  // The test's main thread is not a framework thread; its claim is refused and must leave the
  // number without a loop.
  EXPECT_FALSE(TaskThreadRegistry::RegisterThread(1));
  EXPECT_FALSE(TaskThreadRegistry::UnregisterThread());
  EXPECT_EQ(TaskThreadRegistry::AcquireMessageLoop(1), nullptr);
}

TEST(TaskThreadNamesTest, NamesByNumber) {
  const char* const kExpected[] = {"Api Task Thread",           "Heartbeat Task Thread",
                                   "Http Task Thread",          "UiHelper Task Thread",
                                   "More Task Helper Thread",   "Websocket Task Thread",
                                   "CourseCommand Task Thread", "ApiPing Task Thread"};
  for (int number = 0; number < kTaskThreadCount; ++number) {
    EXPECT_STREQ(GetTaskThreadName(number), kExpected[number]);
  }
  // 8 is the first number past the eight names.
  EXPECT_EQ(GetTaskThreadName(8), nullptr);
  EXPECT_EQ(GetTaskThreadName(-1), nullptr);
}

}  // namespace
