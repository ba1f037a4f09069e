/*
 * Starts and stops a named framework thread and checks what runs on it and in which order.
 * RecordingThread overrides the Init and Cleanup hooks and notes what it sees there; tasks posted
 * through the message loop proxy append to the same event list. Its fields carry no lock, so a
 * test reads them after Stop, when the thread no longer writes.
 */
#include "platform/nbase/framework_qthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/nbase/message_loop.h"

namespace {

// Records what ran on the thread; everything it writes is read after Stop has joined.
class RecordingThread : public nbase::FrameworkQThread {
public:
  RecordingThread() : FrameworkQThread("recording") {}
  // Stop has to run here and not in a base destructor: by then the event list would be gone and
  // the Cleanup override could no longer be reached.
  ~RecordingThread() override { Stop(); }

  std::vector<std::string> events;
  std::thread::id init_thread;
  bool quit_properly_at_cleanup = false;
  bool tls_self_matches = false;

protected:
  void Init() override {
    init_thread = std::this_thread::get_id();
    nbase::FrameworkQThreadTlsData* data = GetTlsData();
    tls_self_matches = data && data->self == this && !data->quit_properly && data->managed == 0 &&
                       data->managed_thread_id == -1;
    events.push_back("init");
  }
  void Cleanup() override {
    quit_properly_at_cleanup = GetTlsData()->quit_properly;
    events.push_back("cleanup");
  }
};

TEST(FrameworkQThreadTest, StartRunsInitOnTheNewThreadBeforeReturning) {
  RecordingThread thread;
  EXPECT_EQ(thread.message_loop_proxy(), nullptr);
  ASSERT_TRUE(thread.Start());
  EXPECT_NE(thread.message_loop_proxy(), nullptr);
  EXPECT_FALSE(thread.Start()) << "a running thread cannot start again";
  const std::thread::id running_id = thread.thread_id();
  thread.Stop();
  EXPECT_EQ(thread.init_thread, running_id);
  EXPECT_NE(thread.init_thread, std::this_thread::get_id());
  EXPECT_TRUE(thread.tls_self_matches);
  EXPECT_EQ(thread.thread_id(), std::thread::id());
  EXPECT_EQ(thread.message_loop_proxy(), nullptr);
}

TEST(FrameworkQThreadTest, StopRunsQueuedTasksDropsLaterOnesAndMarksQuitProperly) {
  RecordingThread thread;
  ASSERT_TRUE(thread.Start());
  auto proxy = thread.message_loop_proxy();
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  // Ten minutes of delay, so the task can't come due during the test. After the reset below, its
  // closure holds the last reference to the token, and the weak pointer tells when the closure is
  // destroyed.
  proxy->PostDelayedTask([token] {}, 600000000);
  token.reset();
  for (const char* name : {"task 1", "task 2"}) {
    proxy->PostTask([&thread, name] { thread.events.push_back(name); });
  }
  thread.Stop();
  EXPECT_EQ(thread.events, (std::vector<std::string>{"init", "task 1", "task 2", "cleanup"}));
  EXPECT_TRUE(thread.quit_properly_at_cleanup);
  EXPECT_TRUE(watch.expired()) << "a task not yet due dies with the loop";
  EXPECT_FALSE(proxy->PostTask([] {}));
}

TEST(FrameworkQThreadTest, StopWithoutStartDoesNothingAndRestartWorks) {
  RecordingThread thread;
  // Both stop calls must return on a thread that was never started, and must not spoil the start
  // that follows.
  thread.Stop();
  thread.StopSoon();
  ASSERT_TRUE(thread.Start());
  thread.Stop();
  ASSERT_TRUE(thread.Start());
  thread.Stop();
  EXPECT_EQ(thread.events, (std::vector<std::string>{"init", "cleanup", "init", "cleanup"}));
}

TEST(FrameworkQThreadTest, DestroyingAStartedThreadStopsIt) {
  std::shared_ptr<nbase::MessageLoopProxy> proxy;
  {
    RecordingThread thread;
    ASSERT_TRUE(thread.Start());
    // The proxy is shared and outlives the thread object, so it can still be asked after the block
    // and must answer with false.
    proxy = thread.message_loop_proxy();
  }
  EXPECT_FALSE(proxy->PostTask([] {}));
}

TEST(FrameworkQThreadTest, GetTlsDataIsEmptyOffFrameworkThreads) {
  EXPECT_EQ(nbase::FrameworkQThread::GetTlsData(), nullptr);
}

}  // namespace
