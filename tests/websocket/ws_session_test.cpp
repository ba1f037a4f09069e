/*
 * Tests WsSession over one end of a Unix socket pair, with the test playing the server through a
 * ServerPeer on the other; one test puts a TrickleStream in place of the socket. Open builds the
 * pair and the session, after which the session is driven by PumpUntil or PollAfter, and both
 * gather delivered texts in messages_. Two clocks are in play: the session's time-outs follow
 * now_, while the five-second deadlines in real time only stop a failing test from hanging.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "loopback_ws_server.h"
#include "platform/ws_socket/tcp_stream.h"
#include "platform/ws_socket/ws_session.h"

using namespace easywsclient;

namespace {

// A session on one end of a socket pair; the test plays the server on the other.
class WsSessionTest : public ::testing::Test {
protected:
  // Time-outs run on the test's clock, which only moves when a test moves it.
  void Open(WsOptions options = WsOptions()) {
    // A clock that the test supplies is kept. The default one reads now_ through this at each
    // call, so the session must not outlive the fixture.
    if (!options.clock) {
      options.clock = [this] { return now_; };
    }
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // Only the session's end is non-blocking. The server's end still blocks on reads, but for five
    // seconds at most, so a frame that never comes fails the test instead of hanging it.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    timeval timeout{5, 0};
    setsockopt(ends[1], SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    server_fd_ = ends[1];
    server_ = std::make_unique<ServerPeer>(server_fd_, nullptr);
    session_ = std::make_unique<WsSession>(std::make_unique<TcpStream>(ends[0]), options);
  }

  // Also called by hand between the rounds of a test. The descriptor is set to -1 after closing,
  // so a second call does not close a number that may by then belong to something else.
  void TearDown() override {
    session_.reset();
    if (server_fd_ >= 0) {
      ::close(server_fd_);
      server_fd_ = -1;
    }
  }

  // Polls and dispatches until done() or a deadline.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      session_->Poll(10);
      session_->Dispatch([this](const std::string& m) { messages_.push_back(m); });
    }
    return true;
  }

  // Does not wait. It is also true at the end of the stream, so the caller still has to read to
  // learn whether a frame has come.
  bool ServerReadable() const {
    pollfd entry{server_fd_, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
  }

  // The close frame the session sent, once it has sent one.
  ServerFrame CloseFromSession() {
    // Pumps first because ReadFrame blocks, and nothing would drive the session meanwhile. The
    // checks are EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a
    // value.
    ServerFrame close;
    EXPECT_TRUE(PumpUntil([this] { return ServerReadable(); }));
    EXPECT_TRUE(server_->ReadFrame(&close));
    EXPECT_EQ(close.opcode, kOpClose);
    EXPECT_TRUE(close.masked);
    return close;
  }

  // One poll on the test clock moved on by milliseconds.
  void PollAfter(int milliseconds) {
    // The clock moves before the poll, so this poll already sees the new time.
    now_ += std::chrono::milliseconds(milliseconds);
    session_->Poll(0);
    session_->Dispatch([this](const std::string& m) { messages_.push_back(m); });
  }

  // Starts at the real time, but after that only PollAfter changes it.
  std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::now();
  int server_fd_ = -1;
  std::unique_ptr<ServerPeer> server_;
  std::unique_ptr<WsSession> session_;
  std::vector<std::string> messages_;
};

// A slow peer: takes at most a few bytes per write and is full every other time.
class TrickleStream : public ByteStream {
public:
  IoResult Read(uint8_t* /*buffer*/, size_t /*length*/) override {
    return {IoStatus::kWantRead, 0};
  }
  IoResult Write(const uint8_t* buffer, size_t length) override {
    // Flips first, so the very first write is refused and every second one after it is taken.
    full_ = !full_;
    if (full_) {
      return {IoStatus::kWantWrite, 0};
    }
    const size_t taken = std::min(length, kBytesPerWrite);
    written_->insert(written_->end(), buffer, buffer + taken);
    return {IoStatus::kOk, taken};
  }
  // There is no real descriptor to wait on, so the test calls Flush and not Poll.
  int Descriptor() const override { return -1; }

  static constexpr size_t kBytesPerWrite = 7;
  // Not owned; it has to be set before the first write that is accepted.
  std::vector<uint8_t>* written_ = nullptr;

private:
  bool full_ = false;
};

// Frames queue up faster than the peer takes them; each partial write goes on
// where the last one stopped.
TEST(WsSessionQueueTest, ManyFramesThroughASlowPeerArriveWholeAndInOrder) {
  const MaskKey mask = {1, 2, 3, 4};
  WsOptions options;
  // A fixed key makes the masked bytes predictable, so they can be compared with frames built by
  // AppendFrame.
  options.maskSource = [mask] { return mask; };
  std::vector<uint8_t> written;
  auto stream = std::make_unique<TrickleStream>();
  stream->written_ = &written;
  WsSession session(std::move(stream), options);
  std::vector<uint8_t> expected;
  for (int i = 0; i < 400; ++i) {
    // The lengths go up and down between short and about 300 bytes, which mixes both smaller
    // length forms: i = 10 gives "10" and 70 letters, i = 4 gives "4" and 148.
    const std::string text =
        std::to_string(i) + std::string(static_cast<size_t>(i * 37 % 300), 'x');
    session.SendText(text);
    AppendFrame(&expected, kOpText, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                &mask);
    session.Flush();
  }
  // The limit ends the loop if the queue never drains; the check below then fails.
  for (int flushes = 0; session.WantsWrite() && flushes < 1000000; ++flushes) {
    session.Flush();
  }
  EXPECT_FALSE(session.WantsWrite());
  EXPECT_EQ(session.ready_state(), kStateOpen);
  // Any byte lost, repeated or out of order at the joint between two partial writes would make the
  // two differ.
  EXPECT_TRUE(written == expected);
}

TEST_F(WsSessionTest, TextAndFragmentedMessagesArriveWhole) {
  Open();
  server_->SendFrame(kOpText, "one");
  server_->SendFrame(kOpText, "tw", false);
  server_->SendFrame(kOpContinuation, "o");
  ASSERT_TRUE(PumpUntil([this] { return messages_.size() == 2; }));
  EXPECT_EQ(messages_[0], "one");
  EXPECT_EQ(messages_[1], "two");
}

TEST_F(WsSessionTest, ACallbackThatTakesEachTextLeavesTheNextWhole) {
  Open();
  server_->SendFrame(kOpText, "first");
  server_->SendFrame(kOpText, "tw", false);
  server_->SendFrame(kOpContinuation, "o");
  server_->SendFrame(kOpText, std::string(300, 'x'));
  std::vector<std::string> taken;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (taken.size() < 3 && std::chrono::steady_clock::now() < deadline) {
    session_->Poll(10);
    // The callback moves the string out, which leaves the session's buffer in an unspecified
    // state. The next text comes in fragments, so leftovers in that buffer would show up in it.
    session_->Dispatch([&taken](std::string& m) { taken.push_back(std::move(m)); });
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"first", "two", std::string(300, 'x')}));
}

TEST_F(WsSessionTest, EveryFrameHasItsOwnRandomMask) {
  Open();
  session_->SendText("same text");
  session_->SendText("same text");
  session_->SendPing();
  session_->Poll(0);
  ServerFrame first, second, ping;
  ASSERT_TRUE(server_->ReadFrame(&first));
  ASSERT_TRUE(server_->ReadFrame(&second));
  ASSERT_TRUE(server_->ReadFrame(&ping));
  EXPECT_TRUE(first.masked && second.masked && ping.masked);
  EXPECT_EQ(first.payload, "same text");
  EXPECT_EQ(second.payload, "same text");
  // Built from a pointer range, because a mask may contain a zero byte. Two random masks are equal
  // by chance once in 2^32.
  EXPECT_NE(std::string(first.mask, first.mask + 4), std::string(second.mask, second.mask + 4));
  EXPECT_EQ(ping.opcode, kOpPing);
  EXPECT_TRUE(ping.payload.empty());
}

// Masks are drawn many frames at a time: each frame still takes bytes of its own,
// past the end of one draw into the next.
TEST_F(WsSessionTest, MasksOfManyFramesNeverRepeat) {
  Open();
  constexpr int kFrames = 200;
  for (int i = 0; i < kFrames; ++i) {
    session_->SendText("text " + std::to_string(i));
  }
  std::set<std::string> masks;
  for (int i = 0; i < kFrames; ++i) {
    ServerFrame frame;
    ASSERT_TRUE(PumpUntil([this] { return ServerReadable(); }));
    ASSERT_TRUE(server_->ReadFrame(&frame));
    EXPECT_TRUE(frame.masked);
    EXPECT_EQ(frame.payload, "text " + std::to_string(i));
    masks.insert(std::string(frame.mask, frame.mask + 4));
  }
  // A set drops duplicates, so the full count means that no mask came twice. By chance alone, two
  // of 200 random masks would match about once in 216,000 runs.
  EXPECT_EQ(masks.size(), static_cast<size_t>(kFrames));
}

TEST_F(WsSessionTest, PingIsAnsweredWithMaskedPongOfSamePayload) {
  Open();
  server_->SendFrame(kOpPing, "abc");
  server_->SendFrame(kOpPong, "ignored");
  ASSERT_TRUE(PumpUntil([this] { return ServerReadable(); }));
  ServerFrame pong;
  ASSERT_TRUE(server_->ReadFrame(&pong));
  EXPECT_EQ(pong.opcode, kOpPong);
  EXPECT_TRUE(pong.masked);
  EXPECT_EQ(pong.payload, "abc");
  // Neither the ping nor the pong may reach the message callback.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(WsSessionTest, CloseFromServerIsAnsweredWithItsCodeThenClosed) {
  // The payloads carry code 1000, code 1001 with a reason, code 4000, and no code at all. For the
  // last one substr gives an empty string, so the answer must be empty too.
  for (const std::string& payload : {std::string("\x03\xE8", 2), std::string("\x03\xE9going", 7),
                                     std::string("\x0F\xA0", 2), std::string()}) {
    SCOPED_TRACE(payload.size());
    Open();
    server_->SendFrame(kOpClose, payload);
    ASSERT_TRUE(PumpUntil([this] { return session_->ready_state() == kStateClosed; }));
    ServerFrame close;
    ASSERT_TRUE(server_->ReadFrame(&close));
    EXPECT_EQ(close.opcode, kOpClose);
    EXPECT_TRUE(close.masked);
    EXPECT_EQ(close.payload, payload.substr(0, 2));  // the code, without the reason
    EXPECT_TRUE(server_->WaitForEnd());
    session_->SendText("late");  // dropped without harm
    session_->Poll(0);
    // Closes this round's session and server end before the next Open replaces them.
    TearDown();
  }
}

TEST_F(WsSessionTest, OverCapFrameClosesWith1009AndIsNotDelivered) {
  WsOptions options;
  options.maxFrameLength = 1024;
  Open(options);
  // Announces 1 GiB and sends a little of it.
  std::string header = {'\x81', '\x7f', 0, 0, 0, '\x40', 0, 0, 0, 0};
  // Only part of the payload is ever sent, so the refusal has to come from the announced length.
  server_->SendRaw(header + std::string(4000, 'x'));
  EXPECT_EQ(CloseFromSession().payload, std::string("\x03\xF1", 2));  // 1009
  ::shutdown(server_fd_, SHUT_WR);
  // After its own failure the session stays closing until the stream ends, which the shutdown of
  // the server's sending side brings about.
  ASSERT_TRUE(PumpUntil([this] { return session_->ready_state() == kStateClosed; }));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(WsSessionTest, BinaryFrameClosesWhenNotTakenAsText) {
  WsOptions options;
  options.binaryAsText = false;
  Open(options);
  server_->SendFrame(kOpBinary, "bin");
  // A valid text right behind the refused frame must be dropped as well.
  server_->SendFrame(kOpText, "after");
  EXPECT_EQ(CloseFromSession().payload, std::string("\x03\xEB", 2));  // 1003
  ::shutdown(server_fd_, SHUT_WR);
  ASSERT_TRUE(PumpUntil([this] { return session_->ready_state() == kStateClosed; }));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(WsSessionTest, OwnCloseWaitsForTheServersCloseDeliveringWhatCameBefore) {
  Open();
  session_->SendText("last words");
  session_->Close();
  // Nothing may follow the close frame, so this text must never reach the server.
  session_->SendText("dropped");
  ServerFrame text;
  ASSERT_TRUE(PumpUntil([this] { return ServerReadable(); }));
  ASSERT_TRUE(server_->ReadFrame(&text));
  EXPECT_EQ(text.payload, "last words");
  EXPECT_TRUE(CloseFromSession().payload.empty());
  // Still open for what the server sent before it saw our close.
  PollAfter(0);
  EXPECT_EQ(session_->ready_state(), kStateClosing);
  server_->SendFrame(kOpText, "in flight");
  server_->SendFrame(kOpClose, std::string("\x03\xE8", 2));
  ASSERT_TRUE(PumpUntil([this] { return session_->ready_state() == kStateClosed; }));
  // Texts are still delivered while the session is closing, as long as they come before the
  // server's close.
  EXPECT_EQ(messages_, std::vector<std::string>({"in flight"}));
  EXPECT_TRUE(server_->WaitForEnd());
}

TEST_F(WsSessionTest, OwnCloseGivesUpAfterTheCloseTimeOut) {
  WsOptions options;
  options.closeTimeoutMs = 3000;
  Open(options);
  session_->Close(kCloseNormal);
  EXPECT_EQ(CloseFromSession().payload, std::string("\x03\xE8", 2));
  // The real time spent reading the close frame does not count: 2999 ms on the test clock is one
  // short of the limit, and the next step reaches 3000.
  PollAfter(2999);
  EXPECT_EQ(session_->ready_state(), kStateClosing);
  PollAfter(1);
  EXPECT_EQ(session_->ready_state(), kStateClosed);
  EXPECT_TRUE(server_->WaitForEnd());
}

TEST_F(WsSessionTest, AfterAFailureNothingMoreIsDeliveredUntilTheStreamEnds) {
  Open();
  // Frames from a server must not be masked, so this well-formed text is a protocol error, 1002 or
  // 0x03EA.
  const MaskKey mask = {9, 9, 9, 9};
  std::vector<uint8_t> masked;
  AppendFrame(&masked, kOpText, reinterpret_cast<const uint8_t*>("hidden"), 6, &mask);
  server_->SendRaw(std::string(masked.begin(), masked.end()));
  EXPECT_EQ(CloseFromSession().payload, std::string("\x03\xEA", 2));  // 1002
  server_->SendFrame(kOpText, "after the failure");
  server_->SendFrame(kOpClose, std::string("\x03\xEA", 2));
  PollAfter(0);
  // Even the server's close frame is ignored after a failure; only the end of the stream closes
  // the session.
  EXPECT_EQ(session_->ready_state(), kStateClosing);
  ::shutdown(server_fd_, SHUT_WR);
  ASSERT_TRUE(PumpUntil([this] { return session_->ready_state() == kStateClosed; }));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(WsSessionTest, SilentServerTimesOutAndAnyFrameRestartsTheWait) {
  WsOptions options;
  options.readTimeoutMs = 15000;
  Open(options);
  PollAfter(14999);
  EXPECT_EQ(session_->ready_state(), kStateOpen);
  server_->SendFrame(kOpPong, "");
  // The clock now stands at 29998, far past the first limit, so the waiting pong has to be read
  // before the time-out is judged. The wait starts again there: 44997 is 14999 later and still
  // open, 44998 is 15000 later and closes.
  PollAfter(14999);
  EXPECT_EQ(session_->ready_state(), kStateOpen);
  PollAfter(14999);
  EXPECT_EQ(session_->ready_state(), kStateOpen);
  PollAfter(1);
  EXPECT_EQ(session_->ready_state(), kStateClosed);
  EXPECT_TRUE(server_->WaitForEnd());
}

TEST_F(WsSessionTest, ServerTricklingAFrameThatNeverEndsTimesOutAsASilentOne) {
  WsOptions options;
  options.readTimeoutMs = 15000;
  Open(options);
  // The head of a 100-byte text frame, then one byte of it every half second.
  server_->SendRaw(std::string("\x81\x64", 2));
  PollAfter(1);
  // Bytes of an unfinished frame do not restart the wait. The loop leaves the clock at 14501 with
  // the session still open; the step after it reaches 15001 and closes, with 30 of the 100 bytes
  // sent.
  for (int elapsed = 500; elapsed < 15000; elapsed += 500) {
    server_->SendRaw("x");
    PollAfter(500);
    ASSERT_EQ(session_->ready_state(), kStateOpen) << elapsed;
  }
  server_->SendRaw("x");
  PollAfter(500);
  EXPECT_EQ(session_->ready_state(), kStateClosed);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(WsSessionTest, PeerThatGoesAwayClosesTheSession) {
  Open();
  server_->SendFrame(kOpText, "last");
  ::shutdown(server_fd_, SHUT_RDWR);
  ASSERT_TRUE(PumpUntil([this] { return session_->ready_state() == kStateClosed; }));
  // The text sent before the peer went away must be delivered although the stream has already
  // ended.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "last");
  session_->Poll(1);  // closed: waits and returns
}

}  // namespace
