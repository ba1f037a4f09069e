/*
 * Exercises the client's loop, callbacks and sends against the scripted loopback server. The
 * fixture runs the blocking Run on its own thread, records messages from two callbacks under a
 * mutex and counts closes. Each server script runs on a third thread, so tests use waits, joins,
 * atomics or locks before they look at what it saw. Frame opcodes appear as plain numbers: 0
 * continuation, 1 text, 8 close, 9 ping.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_ws_server.h"
#include "tests/support/wait_until.h"
#include "service/websocket/web_socket_client.h"

namespace {

class WebSocketClientTest : public ::testing::Test {
protected:
  // The two prefixes show that both callbacks ran and in which order.
  void SetUp() override {
    client_.SetPollIntervalMs(5);
    client_.AddMessageCallback([this](std::string message) { Record("first:" + message); });
    client_.AddMessageCallback([this](std::string message) { Record("second:" + message); });
    client_.AddCloseCallback([this] { ++closes_; });
  }

  void Start(const std::string& url) {
    // returned_ is set after Run, so a test that sees it true knows that no callback of that run
    // is still to come.
    runner_ = std::thread([this, url] {
      client_.Run(url, std::string());
      returned_ = true;
    });
  }

  // Also runs after a failed assertion, so the thread is joined before the members it uses are
  // destroyed. Tests that call Run directly leave no thread to join.
  void TearDown() override {
    client_.Stop();
    if (runner_.joinable()) {
      runner_.join();
    }
  }

  void Record(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(text);
  }

  // Returns a copy, so the caller can compare it while the loop goes on recording.
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  WebSocketClient client_;
  std::thread runner_;
  std::atomic<bool> returned_{false};
  std::atomic<int> closes_{0};
  std::mutex mutex_;
  std::vector<std::string> received_;
};

TEST_F(WebSocketClientTest, MessagesSendsPingsAndServerClose) {
  // Filled on the server's thread without a lock; the test reads it only after server.Join().
  std::vector<ServerFrame> from_client;
  LoopbackWsServer server([&](ServerPeer& peer) {
    peer.SendFrame(1, "a");
    peer.SendFrame(1, "");
    // Two fragments of one message: "b" is not final and the continuation "c" ends it, so
    // callbacks get "bc" once.
    peer.SendFrame(1, "b", false);
    peer.SendFrame(0, "c");
    ServerFrame frame;
    // The three frames are the reply to "a", the "hello" and the ping. The server closes only
    // after them, so none is cut off by the end.
    for (int i = 0; i < 3 && peer.ReadFrame(&frame); ++i) {
      from_client.push_back(frame);
    }
    peer.SendFrame(8, "");
    peer.ReadFrame(&frame);
    from_client.push_back(frame);
  });
  client_.Send("before the connection");  // dropped
  // Records nothing, so it does not add to the four entries awaited below.
  client_.AddMessageCallback([this](std::string message) {
    if (message == "a") {
      client_.Send("reply-a");  // from inside the callback, under the client's locks
    }
  });
  Start(ServerUrl("ws", "127.0.0.1", server.port(), "/tablet/socket/channel/1"));
  // Four entries are two messages times two callbacks: the empty text frame reaches none of them.
  // By then "reply-a" has been sent from the callback for "a", which fixes its place before
  // "hello".
  ASSERT_TRUE(WaitUntil([this] { return Received().size() == 4; }));
  EXPECT_EQ(Received(), (std::vector<std::string>{"first:a", "second:a", "first:bc", "second:bc"}));
  client_.Send("hello");
  client_.SendPing();
  ASSERT_TRUE(WaitUntil([this] { return returned_.load(); }));
  server.Join();
  EXPECT_EQ(closes_, 1);
  ASSERT_EQ(from_client.size(), 4u);
  EXPECT_EQ(from_client[0].payload, "reply-a");
  EXPECT_EQ(from_client[1].payload, "hello");
  EXPECT_EQ(from_client[2].opcode, 9);
  EXPECT_EQ(from_client[3].opcode, 8);
}

TEST_F(WebSocketClientTest, RemovedCallbacksHearNothingMore) {
  LoopbackWsServer server([](ServerPeer& peer) {
    peer.SendFrame(1, "one");
    ServerFrame frame;
    // Waiting for a frame holds back "two" until the test has removed its callbacks and sent
    // "next".
    if (peer.ReadFrame(&frame)) {
      peer.SendFrame(1, "two");
    }
  });
  std::atomic<int> extra_closes{0};
  ObserverRemover remove_message =
      client_.AddMessageCallback([this](std::string message) { Record("extra:" + message); });
  ObserverRemover remove_close = client_.AddCloseCallback([&extra_closes] { ++extra_closes; });
  Start(ServerUrl("ws", "127.0.0.1", server.port(), "/"));
  // The fixture's two callbacks and the extra one have each heard "one".
  ASSERT_TRUE(WaitUntil([this] { return Received().size() == 3; }));
  remove_message();
  remove_close();
  client_.Send("next");
  ASSERT_TRUE(WaitUntil([this] { return returned_.load(); }));
  server.Join();
  EXPECT_EQ(Received(), (std::vector<std::string>{"first:one", "second:one", "extra:one",
                                                  "first:two", "second:two"}));
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(extra_closes, 0);
}

TEST_F(WebSocketClientTest, StopEndsTheLoopWithoutClosingFrame) {
  std::atomic<bool> ended_without_bytes{false};
  LoopbackWsServer server([&](ServerPeer& peer) {
    peer.SendFrame(1, "hi");
    // True when the client's side ended with no further byte, so a closing frame would make it
    // false.
    ended_without_bytes = peer.WaitForEnd();
  });
  Start(ServerUrl("ws", "127.0.0.1", server.port(), "/"));
  ASSERT_TRUE(WaitUntil([this] { return !Received().empty(); }));
  // The message has arrived by now, so this stops an open connection and not one still being set
  // up.
  client_.Stop();
  ASSERT_TRUE(WaitUntil([this] { return returned_.load(); }));
  server.Join();
  EXPECT_TRUE(ended_without_bytes);
  EXPECT_EQ(closes_, 1);
  client_.Send("after the end");  // no socket: nothing happens
}

TEST_F(WebSocketClientTest, ServerDroppingTheConnectionEndsRunOnce) {
  // The script ends right after its frame and the server closes the socket. The message must still
  // be delivered before the loop ends.
  LoopbackWsServer server([](ServerPeer& peer) { peer.SendFrame(1, "bye"); });
  Start(ServerUrl("ws", "127.0.0.1", server.port(), "/"));
  ASSERT_TRUE(WaitUntil([this] { return returned_.load(); }));
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(Received(), (std::vector<std::string>{"first:bye", "second:bye"}));
}

// With a poll interval far past the test deadline, each of these must end the
// loop's wait at once rather than at the next poll.
TEST_F(WebSocketClientTest, NothingWaitsOutALongPollInterval) {
  client_.SetPollIntervalMs(120 * 1000);
  std::mutex frames_mutex;
  std::vector<ServerFrame> from_client;
  // Searches all frames so far, because the test asks for particular ones while the server thread
  // keeps adding to the list.
  const auto arrived = [&](uint8_t opcode, const std::string& payload) {
    std::lock_guard<std::mutex> lock(frames_mutex);
    for (const ServerFrame& frame : from_client) {
      if (frame.opcode == opcode && frame.payload == payload) {
        return true;
      }
    }
    return false;
  };
  LoopbackWsServer server([&](ServerPeer& peer) {
    peer.SendFrame(1, "hi");
    ServerFrame frame;
    // Reads until the client leaves, so the loop ends because of Stop and not because the server
    // closed.
    while (peer.ReadFrame(&frame)) {
      std::lock_guard<std::mutex> lock(frames_mutex);
      from_client.push_back(frame);
    }
  });
  client_.AddMessageCallback([this](std::string message) { client_.Send("reply:" + message); });
  Start(ServerUrl("ws", "127.0.0.1", server.port(), "/"));

  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<bool()> done;
  };
  // Run in this order: the first two only watch for effects of the server's "hi", and Stop is last
  // because it ends the connection the others need.
  const std::vector<Step> steps = {
      {"a frame from the server", [] {}, [this] { return !Received().empty(); }},
      {"a Send from a message callback", [] {}, [&] { return arrived(1, "reply:hi"); }},
      {"a Send from another thread", [this] { client_.Send("x"); },
       [&] { return arrived(1, "x"); }},
      {"a ping", [this] { client_.SendPing(); }, [&] { return arrived(9, ""); }},
      {"Stop", [this] { client_.Stop(); }, [this] { return returned_.load(); }},
  };
  for (const Step& step : steps) {
    step.act();
    // Each step is confirmed before the next one acts, so a wake from a later step cannot hide a
    // missed one.
    ASSERT_TRUE(WaitUntil(step.done)) << step.what;
  }
  server.Join();
  EXPECT_EQ(closes_, 1);
}

// A send leaves on the sender's thread: the loop, held here inside a message
// callback, is not needed to write it.
TEST_F(WebSocketClientTest, SendWritesWithoutTheLoop) {
  std::atomic<bool> server_read{false};
  LoopbackWsServer server([&](ServerPeer& peer) {
    peer.SendFrame(1, "hold");
    ServerFrame frame;
    server_read = peer.ReadFrame(&frame) && frame.payload == "now";
    // Keeps the connection open after the first frame, until the client stops.
    while (peer.ReadFrame(&frame)) {
    }
  });
  std::atomic<bool> left_while_held{false};
  std::atomic<bool> held{false};
  client_.AddMessageCallback([&](std::string message) {
    if (message == "hold") {
      client_.Send("now");
      // Blocks the loop's thread until the server has read "now", so the loop itself cannot have
      // written it. If the wait runs out, the result is false.
      left_while_held = WaitUntil([&] { return server_read.load(); });
      // Set after the result, so the test thread reads left_while_held only once it is final.
      held = true;
    }
  });
  Start(ServerUrl("ws", "127.0.0.1", server.port(), "/"));
  ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
  EXPECT_TRUE(left_while_held);
  client_.Stop();
  // The callback refers to locals of this test, so Run must have returned before they go out of
  // scope.
  ASSERT_TRUE(WaitUntil([this] { return returned_.load(); }));
}

TEST_F(WebSocketClientTest, SecureConnectionThroughCaFileSetting) {
  const TestCertificates& certs = TestCertificates::Get();
  LoopbackWsServer server(
      [](ServerPeer& peer) {
        ServerFrame frame;
        // Echoes the first frame only; the loop after it swallows the repeated sends and keeps the
        // connection open.
        if (peer.ReadFrame(&frame)) {
          peer.SendFrame(1, "echo:" + frame.payload);
        }
        while (peer.ReadFrame(&frame)) {
        }
      },
      UpgradeAnswer::kGood, certs.serverCert, certs.serverKey);
  easywsclient::WebSocketsOptions options;
  options.caFile = certs.caFile;
  // Set before Start, so the CA file is in place when Run opens the connection.
  client_.SetOptions(options);
  Start(ServerUrl("wss", "localhost", server.port(), "/"));
  // Sent until the connection is open: earlier sends are dropped.
  ASSERT_TRUE(WaitUntil([this] {
    client_.Send("x");
    return !Received().empty();
  }));
  EXPECT_EQ(Received()[0], "first:echo:x");
  client_.Stop();
  ASSERT_TRUE(WaitUntil([this] { return returned_.load(); }));
  EXPECT_EQ(closes_, 1);
}

TEST_F(WebSocketClientTest, EmptyUrlReturnsWithoutCallbacks) {
  // Called on the test's own thread: returning at all is part of what is checked. No connection
  // was attempted, so there is no close to report.
  client_.Run(std::string(), std::string());
  EXPECT_EQ(closes_, 0);
}

TEST_F(WebSocketClientTest, FailedOpeningRunsCloseCallbacks) {
  // A URL without a host cannot be opened. Unlike the empty URL, this counts as an attempt, and
  // its failure is reported through the close callback once.
  client_.Run("wss://", std::string());
  EXPECT_EQ(closes_, 1);
}

}  // namespace
