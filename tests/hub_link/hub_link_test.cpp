/*
 * Runs the hub link against a real development service over TLS and checks frame order, close
 * codes and which thread the handlers run on. Recorder wraps one link, stores its frames and close
 * codes under a mutex, and serves the link in one of three ways, so the parameterised tests repeat
 * the same expectations for each way. Test threads poll that record rather than being called back.
 * The tests of the derived fixture use a callback thread directly, to check what Unserve promises
 * when it is called inside a handler or from another thread. A link served by a thread has to be
 * let go by it before the link is closed and destroyed.
 */
#include "platform/hub_link/hub_link.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/hub_link/callback_thread.h"
#include "platform/ws_socket/wakeable_wait.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"
#include "tests/support/demo_data.h"

namespace {

// The receiver in the relay test needs an account other than the teacher's, because a second login
// on the same account kicks the first one out.
const char kStudent[] = "s_wu_you";

// Who serves the link: its own reader thread, a loop of its owner's, or an SDK's
// callback thread beside its tasks.
enum class Serving { kReaderThread, kOwnersLoop, kCallbackThread };

// One link and everything it received, read from the test thread. A link served
// by its owner gets a loop on a thread of the recorder's, which also runs what the
// test hands it (the owner's Close, a hold).
class Recorder {
public:
  // Both handlers capture this and run on the serving thread, so what they touch is guarded by
  // mutex_. The three branches differ in who calls the link's Serve: nobody here, the shared
  // callback thread, or the loop in Own.
  Recorder(const hub::HubLinkOptions& options, Serving serving) {
    auto on_frame = [this](const std::string& frame) {
      // The hold is taken out under the lock but waited on after the lock is released. Waiting
      // inside would block WaitFor and Frames on the test thread for as long as the hold lasts.
      // The swap also makes a hold good for one frame.
      std::unique_ptr<Hold> hold;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.push_back(Parse(frame));
        frame_threads_.push_back(std::this_thread::get_id());
        hold.swap(hold_);
      }
      if (hold) {
        hold->entered.set_value();
        hold->released.wait();
      }
    };
    // Codes are appended, not overwritten, so a close reported twice shows up as a second element
    // in CloseCodes.
    auto on_closed = [this](int code) {
      std::lock_guard<std::mutex> lock(mutex_);
      close_codes_.push_back(code);
    };
    if (serving == Serving::kReaderThread) {
      link_ = hub::HubLink::Open(options, on_frame, on_closed);
      return;
    }
    if (serving == Serving::kCallbackThread) {
      callback_thread_ = &SharedCallbackThread();
      link_ = hub::HubLink::OpenServed(options, on_frame, on_closed,
                                       [] { SharedCallbackThread().Wake(); });
      callback_thread_->Serve(link_.get());
      return;
    }
    link_ = hub::HubLink::OpenServed(options, on_frame, on_closed, [this] { wait_.Wake(); });
    // Started after link_ is set, because Own uses the link from its first pass.
    owner_ = std::thread([this] { Own(); });
  }

  ~Recorder() {
    // The callback thread is shared and outlives this recorder, so it must let go of the link
    // before the link is destroyed.
    if (callback_thread_) {
      Close();
    }
    if (owner_.joinable()) {
      // Closing and stopping go in one job, so the loop sees stopping_ straight after the close
      // and returns without serving the link again. The thread is then joined before the members
      // it uses are destroyed. A test that has closed the link already makes this a second Close,
      // which the link accepts.
      OnOwner([this] {
        link_->Close();
        stopping_ = true;
      });
      owner_.join();
    }
  }

  // The frame is taken by value, so adding the "v" field does not change the caller's copy.
  void Send(Json::Value frame) {
    frame["v"] = 1;
    link_->Send(Json::writeString(Json::StreamWriterBuilder(), frame));
  }

  // From the owner's thread when it has one.
  void Close() {
    if (owner_.joinable()) {
      OnOwner([this] { link_->Close(); });
    } else if (callback_thread_) {
      // Let go by the callback thread, the link's close is served here.
      callback_thread_->Unserve(link_.get());
      link_->Close();
    } else {
      link_->Close();
    }
  }

  // Sends an echo and keeps the serving thread in its handler until the returned
  // promise is kept.
  std::promise<void> HoldServingThread() {
    // The hold is in place before the echo is sent, so the answer cannot slip past it; the next
    // frame of whatever type takes it. The future of entered is fetched first, as the promise
    // itself moves into the hold. If the returned promise is destroyed unkept, the shared state
    // still becomes ready and the handler goes on.
    std::promise<void> release;
    std::promise<void> entered;
    std::future<void> held = entered.get_future();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      hold_ = std::make_unique<Hold>(Hold{std::move(entered), release.get_future().share()});
    }
    Json::Value echo;
    echo["type"] = "echo";
    Send(echo);
    EXPECT_EQ(held.wait_for(kTestDeadline), std::future_status::ready);
    return release;
  }

  // The first received frame of the type, waiting for it; null when none came in time.
  Json::Value WaitFor(const std::string& type) {
    // Each poll scans from the oldest frame, so one that arrived before the call counts as well.
    Json::Value found;
    WaitUntil([&] {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const Json::Value& frame : frames_) {
        if (frame["type"].asString() == type) {
          found = frame;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  // Gives the first close code, or 0 when none came in time.
  int WaitClosed() {
    int code = 0;
    WaitUntil([&] {
      std::lock_guard<std::mutex> lock(mutex_);
      code = close_codes_.empty() ? 0 : close_codes_.front();
      return code != 0;
    });
    return code;
  }

  std::vector<int> CloseCodes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return close_codes_;
  }

  // Returns a copy, so the caller can walk it while further frames arrive.
  std::vector<Json::Value> Frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
  }

  // Every frame ran on one thread: the owner's when it has one, else not the test's.
  bool FramesOnServingThread() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Without an owner's thread the first frame's thread sets the expectation and the others must
    // match it. With no frames the result is true, so it means something only after frames are
    // known to have come. Call it from the test thread, whose id is the one ruled out.
    const std::thread::id expected =
        owner_.joinable() ? owner_.get_id()
                          : (frame_threads_.empty() ? std::thread::id() : frame_threads_.front());
    for (const std::thread::id& id : frame_threads_) {
      if (id != expected || id == std::this_thread::get_id()) {
        return false;
      }
    }
    return true;
  }

private:
  static Json::Value Parse(const std::string& text) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
    return value;
  }

  // One thread serves every link of its mode beside its tasks, as an SDK's serves
  // all its sessions. It reads through the TLS library, which is set up first, so
  // that the thread ends before the library's clean-up at exit.
  static hub::CallbackThread& SharedCallbackThread() {
    // Statics in a function are initialised in order and destroyed in reverse, so this line must
    // stay above the thread. The comma expression makes the set-up call part of an initialiser,
    // which runs once, and the cast below keeps the variable from counting as unused.
    static const bool tls_library_first = (hub::HubLink::SetUpTlsLibrary(), true);
    static hub::CallbackThread thread(hub::CallbackThread::AtStop::kDropQueued);
    static_cast<void>(tls_library_first);
    return thread;
  }

  // entered tells the test that the handler has been reached; released keeps the handler there
  // until the test lets it go.
  struct Hold {
    std::promise<void> entered;
    std::shared_future<void> released;
  };

  // Runs job on the owner's thread and waits for it.
  void OnOwner(std::function<void()> job) {
    // The promise is shared with the queued job because this call may give up at the deadline
    // while the job still waits to run. Calling this from the owner's thread would wait for a job
    // that the same thread has to run.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    {
      std::lock_guard<std::mutex> lock(jobs_mutex_);
      jobs_.push_back([job, done] {
        job();
        done->set_value();
      });
    }
    wait_.Wake();
    ASSERT_EQ(finished.wait_for(kTestDeadline), std::future_status::ready);
  }

  void Own() {
    for (;;) {
      // The queue is swapped out under the lock and run without it, so posting a job is not held
      // up by a running one.
      std::deque<std::function<void()>> jobs;
      {
        std::lock_guard<std::mutex> lock(jobs_mutex_);
        jobs.swap(jobs_);
      }
      for (const auto& job : jobs) {
        job();
      }
      if (stopping_) {
        return;
      }
      // Serve tells how long the loop may sleep. The wait ends earlier when the socket is ready,
      // or when the link or OnOwner wakes it.
      const int wait_ms = link_->Serve();
      wait_.Wait(link_->Descriptor(), link_->WantsWrite(), wait_ms);
    }
  }

  std::mutex mutex_;
  std::vector<Json::Value> frames_;
  std::vector<std::thread::id> frame_threads_;
  std::vector<int> close_codes_;
  std::unique_ptr<Hold> hold_;

  // Woken from two sides: by the link through the callback given to OpenServed, and by OnOwner
  // after it has queued a job.
  easywsclient::WakeableWait wait_;
  std::mutex jobs_mutex_;
  std::deque<std::function<void()>> jobs_;
  // The owner's thread's own.
  bool stopping_ = false;
  // Set only for links served by the shared thread, so it also tells Close and the destructor
  // which way to take.
  hub::CallbackThread* callback_thread_ = nullptr;
  // Declared after the records and their mutex, so it is destroyed before them, and a handler that
  // runs while the link is going away still finds them alive.
  std::unique_ptr<hub::HubLink> link_;
  std::thread owner_;
};

class HubLinkTest : public ::testing::TestWithParam<Serving> {
protected:
  // One service process serves all tests of a suite, since starting one for each test would be
  // costly. The connections in it are separate, but an account's login is shared, so a test must
  // not leave a link open for the next one.
  static void SetUpTestSuite() { service_ = new DevServiceProcess(); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }

  void SetUp() override { ASSERT_TRUE(service_->started()); }

  static hub::HubLinkOptions Options(int port) {
    hub::HubLinkOptions options;
    options.url = "wss://localhost:" + std::to_string(port) + "/hub";
    options.ca_file = service_->caFile();
    return options;
  }

  static DevServiceControl Control() { return DevServiceControl(*service_); }

  static std::string Token(const std::string& account) { return Control().HubToken(account); }

  // The login takes seq 1, which is why the echoes in the tests start at 2.
  static void LogIn(Recorder* recorder, const std::string& account) {
    Json::Value login;
    login["type"] = "login";
    login["seq"] = 1;
    login["account"] = account;
    login["token"] = Token(account);
    recorder->Send(login);
  }

  static Json::Value Echo(int seq) {
    Json::Value echo;
    echo["type"] = "echo";
    echo["seq"] = seq;
    echo["data"] = "echo " + std::to_string(seq);
    return echo;
  }

  static DevServiceProcess* service_;
};

DevServiceProcess* HubLinkTest::service_ = nullptr;

TEST_P(HubLinkTest, FramesSentBeforeTheConnectionOpensLeaveInOrder) {
  Recorder client(Options(service_->port()), GetParam());
  LogIn(&client, kDemoTeacher);
  // Sent straight after construction, without waiting for the connection or the login result. The
  // echo is answered only if the login left first.
  client.Send(Echo(2));
  const Json::Value result = client.WaitFor("login_result");
  EXPECT_EQ(result["code"].asInt(), 200);
  const Json::Value answer = client.WaitFor("echo");
  EXPECT_EQ(answer["data"].asString(), "echo 2");
  EXPECT_EQ(answer["seq"].asInt(), 2);
  client.Close();
  EXPECT_EQ(client.WaitClosed(), 1000);
  // Comparing the whole list, not just its first code, checks that the close was reported exactly
  // once.
  EXPECT_EQ(client.CloseCodes(), std::vector<int>{1000});
}

TEST_P(HubLinkTest, FramesReachTheServingThreadInArrivalOrder) {
  Recorder client(Options(service_->port()), GetParam());
  LogIn(&client, kDemoTeacher);
  ASSERT_EQ(client.WaitFor("login_result")["code"].asInt(), 200);
  std::vector<int> sent;
  for (int seq = 2; seq <= 60; ++seq) {
    client.Send(Echo(seq));
    sent.push_back(seq);
  }
  std::vector<int> answered;
  ASSERT_TRUE(WaitUntil([&] {
    // Frames returns the full record each time, so the list is rebuilt on every poll. The 59
    // echoes, 2 to 60, must come back in the order they were sent.
    answered.clear();
    for (const Json::Value& frame : client.Frames()) {
      if (frame["type"].asString() == "echo") {
        answered.push_back(frame["seq"].asInt());
      }
    }
    return answered.size() >= sent.size();
  }));
  EXPECT_EQ(answered, sent);
  EXPECT_TRUE(client.FramesOnServingThread());
}

TEST_P(HubLinkTest, TheHubsCloseCodeReachesTheOwner) {
  Recorder first(Options(service_->port()), GetParam());
  LogIn(&first, kDemoTeacher);
  ASSERT_EQ(first.WaitFor("login_result")["code"].asInt(), 200);
  // The same account logs in again, so the hub sends the first link a kickout and then closes it
  // with 1000, the normal close code of WebSocket.
  Recorder second(Options(service_->port()), GetParam());
  LogIn(&second, kDemoTeacher);
  EXPECT_EQ(first.WaitFor("kickout")["reason"].asInt(), 1);
  EXPECT_EQ(first.WaitClosed(), 1000);
}

TEST_P(HubLinkTest, ALostConnectionIsReportedOnce) {
  Recorder client(Options(service_->port()), GetParam());
  LogIn(&client, kDemoTeacher);
  ASSERT_EQ(client.WaitFor("login_result")["code"].asInt(), 200);
  Control().Post("/_control/hub/drop", std::string("{\"account\":\"") + kDemoTeacher + "\"}");
  EXPECT_EQ(client.WaitClosed(), hub::HubLink::kCloseLost);
  // Neither a send nor a close after the loss may add a code: the list stays at the single
  // kCloseLost.
  client.Send(Echo(2));
  client.Close();
  EXPECT_EQ(client.CloseCodes(), std::vector<int>{hub::HubLink::kCloseLost});
}

TEST_P(HubLinkTest, ConnectionsThatCannotOpenReportLost) {
  struct Case {
    const char* name;
    int port;
  };
  const Case cases[] = {
      // Its certificate does not chain to the CA file.
      {"untrusted certificate", service_->untrustedPort()},
      {"nobody listening", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder client(Options(c.port), GetParam());
    // The login is queued although the connection will never open; the link must still report the
    // loss, and the later Close must add nothing.
    LogIn(&client, kDemoTeacher);
    EXPECT_EQ(client.WaitClosed(), hub::HubLink::kCloseLost);
    client.Close();
    EXPECT_EQ(client.CloseCodes(), std::vector<int>{hub::HubLink::kCloseLost});
  }
}

TEST_P(HubLinkTest, SendAfterCloseIsDroppedAndCloseIsIdempotent) {
  Recorder client(Options(service_->port()), GetParam());
  LogIn(&client, kDemoTeacher);
  ASSERT_EQ(client.WaitFor("login_result")["code"].asInt(), 200);
  client.Close();
  client.Close();
  client.Send(Echo(2));
  EXPECT_EQ(client.WaitClosed(), 1000);
  EXPECT_EQ(client.CloseCodes(), std::vector<int>{1000});
}

// A frame leaves on the sender's thread: it reaches its receiver while the thread
// that serves the link is busy elsewhere.
TEST_P(HubLinkTest, ASendLeavesWhileTheServingThreadIsBusy) {
  // Served by a reader thread of its own whatever the parameter. On the shared callback thread the
  // student would be stuck behind the teacher's hold and could not receive the relay.
  Recorder student(Options(service_->port()), Serving::kReaderThread);
  LogIn(&student, kStudent);
  ASSERT_EQ(student.WaitFor("login_result")["code"].asInt(), 200);
  Recorder teacher(Options(service_->port()), GetParam());
  LogIn(&teacher, kDemoTeacher);
  ASSERT_EQ(teacher.WaitFor("login_result")["code"].asInt(), 200);
  std::promise<void> release = teacher.HoldServingThread();
  Json::Value relay;
  relay["type"] = "relay";
  relay["to"] = kStudent;
  relay["data"] = "while busy";
  teacher.Send(relay);
  EXPECT_EQ(student.WaitFor("relay")["data"].asString(), "while busy");
  // Let go before the recorders are destroyed, since closing the teacher's link may need the very
  // thread that is held here.
  release.set_value();
}

// A link served beside the tasks of a callback thread of the test's own.
class CallbackThreadLinkTest : public HubLinkTest {
protected:
  void SetUp() override {
    HubLinkTest::SetUp();
    hub::HubLink::SetUpTlsLibrary();
    // The second function runs on the callback thread itself as it ends, after its last task, so
    // it releases what belongs to that thread.
    thread_ = std::make_unique<hub::CallbackThread>(hub::CallbackThread::AtStop::kDropQueued,
                                                    [] { hub::HubLink::ReleaseSenderThread(); });
  }
  void TearDown() override {
    // A test may have ended the link inside a handler, which leaves link_ null. Otherwise the
    // thread lets go of it, then it is closed, and the thread stops last.
    if (link_) {
      thread_->Unserve(link_.get());
      link_->Close();
    }
    thread_->Stop();
  }
  void Open(hub::HubLink::FrameHandler on_frame, hub::HubLink::CloseHandler on_closed) {
    link_ = hub::HubLink::OpenServed(Options(service_->port()), std::move(on_frame),
                                     std::move(on_closed), [this] { thread_->Wake(); });
    // link_ is already set when serving starts, because handlers reach the link through it.
    thread_->Serve(link_.get());
  }
  void Send(Json::Value frame) {
    frame["v"] = 1;
    link_->Send(Json::writeString(Json::StreamWriterBuilder(), frame));
  }
  void LogIn() {
    Json::Value login;
    login["type"] = "login";
    login["seq"] = 1;
    login["account"] = kDemoTeacher;
    login["token"] = Token(kDemoTeacher);
    Send(login);
  }
  // A frame without a seq gives 0, which matches none of the numbers the handlers look for.
  static int SeqOf(const std::string& frame) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(frame.data(), frame.data() + frame.size(), &value, nullptr);
    return value["seq"].asInt();
  }

  std::unique_ptr<hub::CallbackThread> thread_;
  std::unique_ptr<hub::HubLink> link_;
};

// The echo of 3 ends the link inside its handler: the thread does not wait on
// itself, the link's close is served right there (with what the close itself reads),
// and nothing is handled once the link is gone.
TEST_F(CallbackThreadLinkTest, AHandlerMayLetGoOfItsOwnLinkAndEndIt) {
  std::vector<int> seqs;
  std::vector<int> close_codes;
  size_t handled_at_end = 0;
  std::promise<void> ended;
  Open(
      [&](const std::string& frame) {
        seqs.push_back(SeqOf(frame));
        if (seqs.back() == 3) {
          thread_->Unserve(link_.get());
          link_->Close();
          link_.reset();
          // Counted after the close, which may itself read and hand over more frames. Any frame
          // handled later would make seqs longer than this.
          handled_at_end = seqs.size();
          ended.set_value();
        }
      },
      [&](int code) { close_codes.push_back(code); });
  LogIn();
  for (int seq = 2; seq <= 8; ++seq) {
    Send(Echo(seq));
  }
  ASSERT_EQ(ended.get_future().wait_for(kTestDeadline), std::future_status::ready);
  // The handlers fill the vectors without a lock. The flush returns once the thread has got past
  // its queue, so the test reads them after the handler is done.
  ASSERT_TRUE(thread_->Flush(5000));

  // More than three is allowed. With 4 and 5 read by the close, seqs is 1 to 5 and handled_at_end
  // is 5; the leading 1 is the login's answer.
  ASSERT_GE(seqs.size(), 3u);
  EXPECT_EQ(std::vector<int>(seqs.begin(), seqs.begin() + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(std::is_sorted(seqs.begin(), seqs.end()));
  EXPECT_EQ(seqs.size(), handled_at_end);
  EXPECT_EQ(close_codes, std::vector<int>{1000});
}

// Once Unserve has returned on another thread, no handler of the link runs any more,
// the one that ran as it was called included.
TEST_F(CallbackThreadLinkTest, UnserveFromAnotherThreadWaitsForTheRunningHandler) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> in_handler{false};
  Open(
      [&](const std::string& frame) {
        // Skips the login's answer. The promise below may be kept only once, so just one frame may
        // get past this check.
        if (SeqOf(frame) != 2) {
          return;
        }
        in_handler = true;
        entered.set_value();
        released.wait();
        in_handler = false;
      },
      [](int) {});
  LogIn();
  Send(Echo(2));
  ASSERT_EQ(entered.get_future().wait_for(kTestDeadline), std::future_status::ready);
  std::atomic<bool> calling{false};
  // Starts as true, so the final check passes only if the other thread has really read in_handler
  // as false after Unserve returned.
  bool handler_ran_on = true;
  std::thread unserver([&] {
    calling = true;
    thread_->Unserve(link_.get());
    handler_ran_on = in_handler;
  });
  // calling is set just before the call, so the release may come slightly before or during
  // Unserve. The expectation holds in both orders.
  ASSERT_TRUE(WaitUntil([&] { return calling.load(); }));
  release.set_value();
  unserver.join();

  EXPECT_FALSE(handler_ran_on);
}

std::string ServingName(const ::testing::TestParamInfo<Serving>& info) {
  // Indexed by the enum's value, so the names must keep the order of Serving: kOwnersLoop is 1 and
  // gives "OwnersLoop".
  const char* const names[] = {"ReaderThread", "OwnersLoop", "CallbackThread"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Serving, HubLinkTest,
                         ::testing::Values(Serving::kReaderThread, Serving::kOwnersLoop,
                                           Serving::kCallbackThread),
                         ServingName);

}  // namespace
