/*
 * Tests the socket data channel against a development service run as a separate process, over a
 * real secure WebSocket. A join opens the connection on the WebSocket thread and succeeds when the
 * service greets this user; after that pings run on the heartbeat thread and a lost connection is
 * retried. Those delays follow the test clock, while network traffic takes real time, so tests
 * advance the clock for the former and poll the service's own record for the latter. An open
 * connection occupies the WebSocket thread, which is why flushing that thread also tells that the
 * connection has ended.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "channel_recorder.h"
#include "foundation/json_parse.h"
#include "foundation/task_post.h"
#include "rtc/channel/socket_data_channel.h"
#include "service/websocket/web_socket_client.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

// The heartbeat, WebSocket and course-command threads run beside the UI-helper
// thread of the IM fixture, all on the test clock.
const bool kThreadsStarted =
    StartTaskThreadsOnTestClock(TaskThreadBit(kThreadHeartbeat) | TaskThreadBit(kThreadWebsocket) |
                                TaskThreadBit(kThreadCourseCommand));

using Calls = std::vector<std::string>;

// The types must match as well as the values: type has to be the number 1, not "1" or true, and
// userId has to be text, so the number 42 is refused. Extra fields do no harm. An array, broken
// JSON or an empty message is simply no greeting.
TEST(SocketDataChannelMessageTest, OnlyTheGreetingOfThisUserCounts) {
  struct Case {
    const char* text;
    bool greeting;
  };
  for (const Case& c :
       {Case{R"({"type":1,"userId":"42"})", true},
        Case{R"({"type":1,"userId":"42","extra":[1]})", true},
        Case{R"({"type":"1","userId":"42"})", false}, Case{R"({"type":1,"userId":"7"})", false},
        Case{R"({"type":1,"userId":42})", false}, Case{R"({"type":1})", false},
        Case{R"({"type":2,"userId":"42"})", false}, Case{R"({"type":true,"userId":"42"})", false},
        Case{R"([1,"42"])", false}, Case{"not json", false}, Case{"", false}}) {
    EXPECT_EQ(SocketDataChannel::IsGreeting(c.text, "42"), c.greeting) << c.text;
  }
  EXPECT_TRUE(SocketDataChannel::IsGreeting(R"({"type":1})", ""))
      << "a missing userId reads as empty";
}

// The comparison is exact, down to the order of the keys, the three-space indent and the closing
// newline, so a change of JSON writer or its settings shows up here.
TEST(SocketDataChannelMessageTest, ACommandIsOneStyledObjectWithTypeAsText) {
  EXPECT_EQ(SocketDataChannel::CommandMessage("abc", "42"),
            "{\n   \"msg\" : \"abc\",\n   \"type\" : \"0\",\n   \"userId\" : \"42\"\n}\n");
}

// A raw party of a lesson channel on the service: the student's tablet.
class ChannelParty {
public:
  // Options and the message callback are set before the thread starts, so the connection never
  // runs without them.
  ChannelParty(const std::string& url, const std::string& ca_file) {
    easywsclient::WebSocketsOptions options;
    options.caFile = ca_file;
    client_.SetOptions(options);
    client_.SetPollIntervalMs(5);
    // Messages arrive on the runner thread while the test reads them from its own, hence the lock.
    client_.AddMessageCallback([this](std::string message) {
      std::lock_guard<std::mutex> lock(mutex_);
      messages_.push_back(message);
    });
    // Run keeps the thread for as long as the connection lasts. The url is copied into the lambda
    // because the constructor's argument may be gone by the time the thread reads it.
    runner_ = std::thread([this, url] { client_.Run(url, std::string()); });
  }
  ~ChannelParty() {
    // Stop makes Run return so that the join can finish. The thread has to be joined before the
    // members go, as its callback uses messages_ and mutex_, and destroying a running std::thread
    // ends the program.
    client_.Stop();
    runner_.join();
  }
  // The "msg" of every lesson command received so far.
  std::vector<std::string> Commands() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> commands;
    for (const std::string& message : messages_) {
      Json::Value root;
      // Commands carry type as the text "0" and greetings as the number 1, so this comparison
      // leaves greetings out.
      if (ParseJson(message, &root) && root.isObject() && root["type"] == "0") {
        commands.push_back(root["msg"].asString());
      }
    }
    return commands;
  }
  // The first message of whatever kind counts, without a look at its content.
  bool Greeted() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !messages_.empty();
  }

private:
  WebSocketClient client_;
  std::mutex mutex_;
  std::vector<std::string> messages_;
  std::thread runner_;
};

// One service process serves all tests of the suite and keeps its counters between them, so every
// test uses channel ids of its own, from s1 to s9.
class SocketDataChannelTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    service_ = new DevServiceProcess();
    ASSERT_TRUE(service_->started());
    control_ = new DevServiceControl(*service_);
    easywsclient::WebSocketsOptions options;
    options.caFile = service_->caFile();
    // The channel connects through this shared client, so it must know the service's certificate
    // file before the first join.
    WebSocketClient::GetInstance()->SetOptions(options);
    WebSocketClient::GetInstance()->SetPollIntervalMs(5);
  }
  static void TearDownTestSuite() {
    // The control was built from the service, so it goes first.
    delete control_;
    delete service_;
  }
  void TearDown() override {
    if (channel_) {
      // The connection has to be told to end, or the flush below would wait on a thread that is
      // still occupied.
      channel_->LeaveChannel(nullptr);
      channel_.reset();
    }
    // The WebSocket thread is free again: the last connection has ended.
    EXPECT_TRUE(FlushTaskThread(kThreadWebsocket));
  }

  static std::string BaseUrl() {
    return "wss://localhost:" + std::to_string(service_->port()) + "/tablet/socket/channel/";
  }
  static ChannelJoinInfo Info(const std::string& channel_id) {
    ChannelJoinInfo info;
    info.channel_id = channel_id;
    info.websocket.base_url = BaseUrl();
    // The greeting has to carry this same id for a join to succeed.
    info.websocket.user_id = "42";
    info.websocket.uid_text = "not read";
    return info;
  }
  // The service's record of one lesson channel.
  static Json::Value State(const std::string& channel_id) {
    Json::Value root;
    ParseJson(control_->Get("/_control/channel/state"), &root);
    // A channel the service has not recorded gives a null value, which reads as no parties and as
    // zero in the counters.
    return root[channel_id];
  }
  static int Parties(const std::string& channel_id) {
    return static_cast<int>(State(channel_id)["parties"].size());
  }
  static int Count(const std::string& channel_id, const char* field) {
    return State(channel_id)[field].asInt();
  }
  static int Pings(const std::string& channel_id) {
    const Json::Value parties = State(channel_id)["parties"];
    // The -1 tells a channel with nobody on it from one whose party has not pinged yet, which
    // gives 0.
    return parties.empty() ? -1 : parties[0]["pings"].asInt();
  }
  static void Control(const std::string& path, const std::string& body) {
    long status = 0;
    control_->Post(path, body, &status);
    // A failed ASSERT in a helper leaves just the helper; the test that called it runs on.
    ASSERT_EQ(status, 200) << path;
  }
  // Joins and waits for the greeting.
  void Join(const std::string& channel_id, const std::string& name = "data") {
    // Counting from the reports already heard lets one test join several times, as with s5 and s6.
    const size_t before = recorder_.Heard().size();
    channel_->JoinChannel(Info(channel_id), recorder_.Data(name));
    ASSERT_TRUE(recorder_.WaitFor(before + 1));
    ASSERT_EQ(recorder_.Heard().back(), name + " " + channel_id + " 0");
  }
  // Counts the ends of the client's connections; the close handlers run in
  // registration order, so the test's runs after the channel's.
  ObserverRemover CountCloses(std::atomic<int>* closes) {
    // The handler writes through the pointer, so the caller has to run the returned remover while
    // the counter still exists.
    return WebSocketClient::GetInstance()->AddCloseCallback([closes] { ++*closes; });
  }

  static DevServiceProcess* service_;
  static DevServiceControl* control_;
  std::shared_ptr<SocketDataChannel> channel_ = std::make_shared<SocketDataChannel>(false);
  ChannelRecorder recorder_;
};

DevServiceProcess* SocketDataChannelTest::service_ = nullptr;
DevServiceControl* SocketDataChannelTest::control_ = nullptr;

TEST_F(SocketDataChannelTest, TheGreetingJoinsOnceAndPingsFollowEveryTwoSeconds) {
  Join("s1");
  EXPECT_EQ(Pings("s1"), 0);
  for (int ping = 1; ping <= 3; ++ping) {
    // One microsecond short of the interval, the flush lets the heartbeat thread finish whatever
    // is due; the last microsecond then brings the ping.
    TaskThreadTestClock().Advance(SocketDataChannel::kPingIntervalUs - 1);
    ASSERT_TRUE(FlushTaskThread(kThreadHeartbeat));
    TaskThreadTestClock().Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return Pings("s1") == ping; })) << "ping " << ping;
  }
  EXPECT_EQ(recorder_.Heard(), Calls{"data s1 0"});
  // The close that follows a leave neither reconnects nor reports, and the pings end.
  channel_->LeaveChannel(recorder_.Data("leave"));
  ASSERT_TRUE(WaitUntil([&] { return Parties("s1") == 0; }));
  // Two reconnect intervals would be enough for a reconnection, and they also cover several pings.
  TaskThreadTestClock().Advance(2 * SocketDataChannel::kReconnectIntervalUs);
  ASSERT_TRUE(FlushTaskThread(kThreadWebsocket));
  ASSERT_TRUE(FlushTaskThread(kThreadHeartbeat));
  EXPECT_EQ(Count("s1", "connects"), 1);
  // The callback given to the leave is not heard either: the record still holds just the join.
  EXPECT_EQ(recorder_.Heard(), Calls{"data s1 0"});
}

TEST_F(SocketDataChannelTest, CommandsReachTheOtherPartyOnceAndInOrder) {
  // Text sent with no connection, or before the greeting below, is dropped and not queued for
  // later; neither may turn up in the student's list.
  channel_->SendData("before the join");
  ChannelParty student(BaseUrl() + "s2/7", service_->caFile());
  ASSERT_TRUE(WaitUntil([&] { return student.Greeted(); }));
  channel_->SendData("before the greeting");
  Join("s2");
  std::vector<std::string> sent;
  for (int index = 0; index < 50; ++index) {
    sent.push_back("draw " + std::to_string(index));
    channel_->SendData(sent.back());
  }
  // The text is one byte too long and is dropped. The "end" after it shows that the connection
  // survived, and it closes the list: 50 draws and one end make 51 commands.
  channel_->SendData(std::string(SocketDataChannel::kMaxTextBytes + 1, 'x'));
  channel_->SendData("end");
  sent.push_back("end");
  // Waiting for at least the expected number lets a duplicate end the wait too, and the comparison
  // then fails on it.
  ASSERT_TRUE(WaitUntil([&] { return student.Commands().size() >= sent.size(); }));
  EXPECT_EQ(student.Commands(), sent);
}

TEST_F(SocketDataChannelTest, ALossReconnectsEveryThreeSecondsWithoutTellingTheCaller) {
  Join("s3");
  // Every ended connection adds one, whether it was dropped or refused: the drop makes it 1, and
  // refused attempt n makes it n + 1.
  std::atomic<int> closes{0};
  ObserverRemover remove = CountCloses(&closes);
  // The refusal is in place before the drop, so no reconnection can find the service open.
  Control("/_control/channel/s3/refuse", R"({"refuse": true})");
  Control("/_control/channel/s3/drop", R"({})");
  ASSERT_TRUE(WaitUntil([&] { return closes == 1; }));
  // The close handlers have run and the first reconnection is scheduled before the clock moves, so
  // its three seconds start here.
  ASSERT_TRUE(FlushTaskThread(kThreadWebsocket));
  // A server that refuses every connect: one attempt every 3 s, no more.
  for (int attempt = 1; attempt <= 4; ++attempt) {
    TaskThreadTestClock().Advance(SocketDataChannel::kReconnectIntervalUs - 1);
    ASSERT_TRUE(FlushTaskThread(kThreadWebsocket));
    EXPECT_EQ(Count("s3", "refused"), attempt - 1);
    TaskThreadTestClock().Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return closes == attempt + 1; })) << "attempt " << attempt;
    // The attempt has ended and the next one is scheduled before the clock moves on.
    ASSERT_TRUE(FlushTaskThread(kThreadWebsocket));
    EXPECT_EQ(Count("s3", "refused"), attempt);
  }
  // The pings stopped with the loss.
  TaskThreadTestClock().Advance(SocketDataChannel::kPingIntervalUs);
  ASSERT_TRUE(FlushTaskThread(kThreadHeartbeat));
  Control("/_control/channel/s3/refuse", R"({"refuse": false})");
  // The ping check above has already used two of the three seconds before the next attempt, so
  // this step takes the clock past its time and a single connect follows.
  TaskThreadTestClock().Advance(SocketDataChannel::kReconnectIntervalUs);
  ASSERT_TRUE(WaitUntil([&] { return Parties("s3") == 1; }));
  // Refused attempts are counted apart, so connects holds the first connection and the one that
  // came back.
  EXPECT_EQ(Count("s3", "connects"), 2);
  EXPECT_EQ(Pings("s3"), 0);
  // Greeted again: the reconnection task ended and the pings are back.
  TaskThreadTestClock().Advance(SocketDataChannel::kReconnectIntervalUs);
  // Three seconds hold exactly one ping at two-second intervals, and would also bring one more
  // connect if the reconnection task were still running.
  ASSERT_TRUE(WaitUntil([&] { return Pings("s3") == 1; }));
  EXPECT_EQ(Count("s3", "connects"), 2);
  EXPECT_EQ(recorder_.Heard(), Calls{"data s3 0"});
  remove();
}

TEST_F(SocketDataChannelTest, ARefusedFirstConnectFailsTheJoinOnceAndIsNotRetried) {
  Control("/_control/channel/s4/refuse", R"({"refuse": true})");
  channel_->JoinChannel(Info("s4"), recorder_.Data());
  ASSERT_TRUE(recorder_.WaitFor(1));
  // Reconnecting is kept for a connection that was greeted once. After a failed first connect
  // three intervals pass with no further attempt, and the caller has the single -1.
  TaskThreadTestClock().Advance(3 * SocketDataChannel::kReconnectIntervalUs);
  ASSERT_TRUE(FlushTaskThread(kThreadWebsocket));
  EXPECT_EQ(Count("s4", "refused"), 1);
  EXPECT_EQ(recorder_.Heard(), Calls{"data s4 -1"});
}

TEST_F(SocketDataChannelTest, ALateCloseOfTheOldConnectionNeverTouchesTheNewJoin) {
  Join("s5", "old");
  // Joins the same channel object again without a leave, so the connection to s5 has to be ended
  // by the new join itself.
  Join("s6", "new");
  ASSERT_TRUE(WaitUntil([&] { return Parties("s5") == 0; }));
  // If the close of s5 were taken for a loss, a reconnection would fall due within this time.
  TaskThreadTestClock().Advance(2 * SocketDataChannel::kReconnectIntervalUs);
  EXPECT_EQ(Parties("s6"), 1);
  // The new connection holds the WebSocket thread until it ends; a reconnection
  // of the old channel, had one been scheduled, would have run by the fence.
  channel_->LeaveChannel(nullptr);
  ASSERT_TRUE(FlushTaskThread(kThreadWebsocket));
  EXPECT_EQ(Count("s5", "connects"), 1) << "the old channel is not reconnected";
  EXPECT_EQ(recorder_.Heard(), (Calls{"old s5 0", "new s6 0"}));
}

TEST_F(SocketDataChannelTest, LeavingBeforeTheConnectionBeganFailsTheJoinOnce) {
  // The WebSocket thread is busy, so the connection has not begun at the leave.
  std::mutex gate;
  std::unique_lock<std::mutex> closed(gate);
  // The task waits on the gate the test holds and so occupies the WebSocket thread; the connection
  // of the join below can only queue behind it.
  ASSERT_TRUE(PostTask(kThreadWebsocket, [&gate] { std::lock_guard<std::mutex> pass(gate); }));
  channel_->JoinChannel(Info("s7"), recorder_.Data());
  channel_->LeaveChannel(recorder_.Data("leave"));
  // The queued work runs now and finds that the channel has already left. It opens nothing and
  // reports the join as failed, and the leave callback stays silent.
  closed.unlock();
  ASSERT_TRUE(recorder_.WaitFor(1));
  ASSERT_TRUE(FlushTaskThread(kThreadWebsocket));
  EXPECT_EQ(recorder_.Heard(), Calls{"data s7 -1"});
  EXPECT_EQ(Count("s7", "connects"), 0);
}

TEST_F(SocketDataChannelTest, AReplacedChannelStopsItsConnectionForTheNextOne) {
  Join("s8");
  // A weak pointer shows when the old channel is gone without keeping it alive.
  std::weak_ptr<SocketDataChannel> old = channel_;
  // Nobody calls LeaveChannel on the old channel, so its release alone has to stop the connection.
  // Otherwise the WebSocket thread would stay occupied and the join of s9 could never begin.
  channel_ = std::make_shared<SocketDataChannel>(false);
  // The greeting's handler holds the old channel until it returns, which may be
  // after the join was reported here.
  ASSERT_TRUE(WaitUntil([&old] { return old.expired(); }));
  Join("s9");
  EXPECT_EQ(Parties("s8"), 0);
}

}  // namespace
