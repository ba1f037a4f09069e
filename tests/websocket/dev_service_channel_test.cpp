/*
 * Runs the real client against a separately started development service and checks what a channel
 * does over TLS, from opening to end. ChannelSession runs the client's blocking loop on a thread
 * of its own, and its callbacks collect messages and count closes for the test thread. A test
 * first waits until the session is open, then sends text or "!" commands, takes the replies in
 * order and waits for the loop to return.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"
#include "service/websocket/web_socket_client.h"
#include "platform/ws_socket/web_sockets.h"

namespace {

// One connection of the client to the service's channel endpoint.
class ChannelSession {
public:
  ChannelSession(const DevServiceProcess& service, const std::string& channel,
                 const std::string& host = "localhost") {
    easywsclient::WebSocketsOptions options;
    options.caFile = service.caFile();
    client_.SetOptions(options);
    client_.SetPollIntervalMs(5);
    client_.AddMessageCallback([this](std::string message) {
      std::lock_guard<std::mutex> lock(mutex_);
      messages_.push_back(message);
    });
    client_.AddCloseCallback([this] { ++closes_; });
    const std::string url = "wss://" + host + ":" + std::to_string(service.port()) +
                            "/tablet/socket/channel/" + channel;
    // Started in the constructor body, when the members the callbacks use are already initialised.
    // The url is captured by value because the thread outlives this scope.
    runner_ = std::thread([this, url] {
      client_.Run(url, std::string());
      returned_ = true;
    });
  }

  // Stop comes first because the join waits for Run to return; destroying a thread that is still
  // joinable would terminate the program.
  ~ChannelSession() {
    client_.Stop();
    runner_.join();
  }

  // Sends numbered probes until one comes back: sends before the connection
  // is open are dropped, so this is how a test knows it is open.
  bool WaitUntilOpen() {
    int probe = 0;
    return WaitUntil([&] {
      // A new number on each try tells the probes apart. Echoes of later probes may still arrive
      // after this returns, which is why Next filters them.
      client_.Send(kProbe + std::to_string(++probe));
      std::lock_guard<std::mutex> lock(mutex_);
      return !messages_.empty();
    });
  }

  // The next message after the last one taken, probes left out.
  std::string Next() {
    // Returned when the wait runs out, so a failed comparison shows plainly that nothing came.
    std::string next = "(no message)";
    WaitUntil([&] {
      std::lock_guard<std::mutex> lock(mutex_);
      // taken_ moves past skipped probes too, so each message is looked at once across calls and
      // retries.
      while (taken_ < messages_.size()) {
        const std::string& message = messages_[taken_++];
        if (message.rfind(kProbe, 0) != 0) {
          next = message;
          return true;
        }
      }
      return false;
    });
    return next;
  }

  bool WaitForEnd() {
    return WaitUntil([this] { return returned_.load(); });
  }
  int closes() const { return closes_; }
  WebSocketClient& client() { return client_; }

private:
  WebSocketClient client_;
  std::thread runner_;
  std::mutex mutex_;
  std::vector<std::string> messages_;
  std::atomic<bool> returned_{false};
  std::atomic<int> closes_{0};
  size_t taken_ = 0;
  static constexpr const char* kProbe = "probe-";
};

TEST(DevServiceChannelTest, SecureChannelExchangesAndEnds) {
  DevServiceProcess service;
  ASSERT_TRUE(service.started());
  {
    ChannelSession session(service, "42");
    ASSERT_TRUE(session.WaitUntilOpen());
    session.client().Send("hello");
    session.client().Send("!fragments 3 fragmented message");
    // 70000 is above 65535, the most a 16-bit length can hold, so a single frame of this size
    // needs the 64-bit length form.
    session.client().Send(std::string(70000, 'w'));
    EXPECT_EQ(session.Next(), "hello");
    EXPECT_EQ(session.Next(), "fragmented message");
    EXPECT_EQ(session.Next(), std::string(70000, 'w'));
    session.client().Send("!ping abc");
    EXPECT_EQ(session.Next(), "pong:abc");
    session.client().SendPing();
    EXPECT_EQ(session.Next(), "ping:");
    session.client().Send("!close 1000");
    ASSERT_TRUE(session.WaitForEnd());
    EXPECT_EQ(session.closes(), 1);
  }
  {
    ChannelSession session(service, "43");
    ASSERT_TRUE(session.WaitUntilOpen());
    session.client().Send("!drop");
    ASSERT_TRUE(session.WaitForEnd());
    EXPECT_EQ(session.closes(), 1);
  }
  // The options carry the same CA file as the sessions above, so the port is what differs in this
  // attempt.
  easywsclient::WebSocketsOptions options;
  options.caFile = service.caFile();
  auto refused = easywsclient::WebSockets::from_url(
      "wss://localhost:" + std::to_string(service.untrustedPort()) + "/tablet/socket/channel/1", "",
      options);
  EXPECT_EQ(refused, nullptr);
}

TEST(DevServiceChannelTest, Ipv6LiteralReachesTheServiceOnLoopbackSix) {
  DevServiceProcess service("::1");
  ASSERT_TRUE(service.started());
  // The service takes the bare address, while the URL needs brackets to keep the address's colons
  // apart from the one before the port.
  ChannelSession session(service, "44", "[::1]");
  ASSERT_TRUE(session.WaitUntilOpen());
  session.client().Send("over six");
  EXPECT_EQ(session.Next(), "over six");
  session.client().Send("!close 4000");
  ASSERT_TRUE(session.WaitForEnd());
  EXPECT_EQ(session.closes(), 1);
}

}  // namespace
