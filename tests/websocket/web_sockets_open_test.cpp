/*
 * Runs the client sockets against a loopback server and checks the echo over plain and TLS
 * connections, the upgrade request, the close exchange and the log line of each refused open. A
 * test starts a LoopbackWsServer with a handler that plays the peer, opens a client with from_url,
 * then drives it through PumpUntil, which polls and dispatches on the test's own thread. The
 * refusal tests put a WsLogCapture in place before from_url, since the reason for a null socket
 * can be read only from the log.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "loopback_ws_server.h"
#include "ws_log_capture.h"
#include "platform/ws_socket/web_socket.h"
#include "platform/ws_socket/web_sockets.h"

using namespace easywsclient;

namespace {

// Keeps each dispatched text in order of arrival, so that a test can compare the whole sequence
// afterwards.
class Collect : public WebSocket::Callback {
public:
  void operator()(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

// A template because WebSocket and WebSockets are both driven through the same poll and dispatch
// calls. The condition is tested before the deadline, so one that already holds returns true
// without a single poll.
template <typename Socket>
bool PumpUntil(Socket* socket, Collect* collect, const std::function<bool()>& done,
               int seconds = 5) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    // Waits up to 10 ms for traffic, which keeps the loop from spinning; dispatch then hands what
    // has arrived to collect.
    socket->poll(10);
    socket->dispatch(*collect);
  }
  return true;
}

// A loopback port that nobody listens on.
int UnusedPort() {
  int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port stays 0 and bind lets the system pick a free one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  // getsockname reads the buffer size from here, so it must be set before the call; the call then
  // puts the chosen port into address.
  socklen_t size = sizeof(address);
  getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(descriptor);
  return ntohs(address.sin_port);
}

// The TLS opens in these tests all pass this CA file, including those that expect a refusal.
WebSocketsOptions TrustTestCa() {
  WebSocketsOptions options;
  options.caFile = TestCertificates::Get().caFile;
  return options;
}

// Echoes text frames until the client closes.
void Echo(ServerPeer& peer) {
  ServerFrame frame;
  // Ends on a close frame (opcode 8) or when no further frame can be read. Frames other than text
  // are read and dropped.
  while (peer.ReadFrame(&frame) && frame.opcode != 8) {
    if (frame.opcode == 1) {
      peer.SendFrame(1, frame.payload);
    }
  }
  peer.SendFrame(8, "");
}

// A failed ASSERT in here returns from this helper only; the calling test goes on with its next
// line.
template <typename Socket>
void ExpectEcho(Socket* socket) {
  ASSERT_NE(socket, nullptr);
  Collect collect;
  socket->send("hello");
  // 70000 is more than the 65535 that a 16-bit length can hold, so this frame needs the 64-bit
  // length form, while "hello" fits the short one.
  socket->send(std::string(70000, 'z'));
  ASSERT_TRUE(PumpUntil(socket, &collect, [&] { return collect.messages.size() == 2; }));
  EXPECT_EQ(collect.messages[0], "hello");
  EXPECT_EQ(collect.messages[1], std::string(70000, 'z'));
  socket->close();
  // In easywsclient's numbering 1 means closed, unlike the browser API, where 1 means open.
  ASSERT_TRUE(PumpUntil(socket, &collect, [&] { return socket->getReadyState() == 1; }));
}

TEST(WebSocketsOpenTest, PlainEchoAndUpgradeRequest) {
  LoopbackWsServer server(Echo);
  WebSockets::pointer socket =
      WebSockets::from_url(ServerUrl("ws", "127.0.0.1", server.port(), "/tablet/x"), "");
  ExpectEcho(socket.get());
  // The server side has to be finished before its recorded request is read.
  server.Join();
  const std::string& request = server.request();
  // rfind with position 0 can match only at the very start, so a result of 0 means that the
  // request begins with exactly these two lines.
  EXPECT_EQ(
      request.rfind(
          "GET /tablet/x HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n", 0),
      0u);
  EXPECT_NE(request.find("Sec-WebSocket-Version: 13\r\n"), std::string::npos);
}

TEST(WebSocketsOpenTest, KitSocketServesWsAndRefusesWss) {
  LoopbackWsServer server(Echo);
  WebSocket::pointer socket = WebSocket::from_url(ServerUrl("ws", "127.0.0.1", server.port(), "/"));
  ExpectEcho(socket.get());
  EXPECT_EQ(WebSocket::from_url("wss://127.0.0.1:1/"), nullptr);
}

TEST(WebSocketsOpenTest, TlsEchoWithTrustedCertificate) {
  const TestCertificates& certs = TestCertificates::Get();
  // The same certificate must pass for a DNS name and for an IP address, which are matched against
  // it in different ways.
  for (const char* host : {"localhost", "127.0.0.1"}) {
    LoopbackWsServer server(Echo, UpgradeAnswer::kGood, certs.serverCert, certs.serverKey);
    WebSockets::pointer socket =
        WebSockets::from_url(ServerUrl("wss", host, server.port(), "/secure"), "", TrustTestCa());
    SCOPED_TRACE(host);
    ExpectEcho(socket.get());
  }
}

TEST(WebSocketsOpenTest, TlsBinaryFrameClosesWithoutCallback) {
  const TestCertificates& certs = TestCertificates::Get();
  LoopbackWsServer server(
      [](ServerPeer& peer) {
        peer.SendFrame(2, "bin");
        ServerFrame frame;
        // Keeps the connection up until the client's close or the end of the stream, so that the
        // client has time to react to the binary frame.
        while (peer.ReadFrame(&frame) && frame.opcode != 8) {
        }
      },
      UpgradeAnswer::kGood, certs.serverCert, certs.serverKey);
  WebSockets::pointer socket =
      WebSockets::from_url(ServerUrl("wss", "localhost", server.port(), "/"), "", TrustTestCa());
  ASSERT_NE(socket, nullptr);
  Collect collect;
  // The test never calls close(): the state can change only through what the binary frame sets
  // off.
  ASSERT_TRUE(PumpUntil(socket.get(), &collect, [&] { return socket->getReadyState() == 1; }));
  EXPECT_TRUE(collect.messages.empty());
}

TEST(WebSocketsOpenTest, Ipv6LiteralOpensPlainAndSecure) {
  const TestCertificates& certs = TestCertificates::Get();
  {
    LoopbackWsServer server(Echo, UpgradeAnswer::kGood, "", "", AF_INET6);
    WebSocket::pointer socket = WebSocket::from_url(ServerUrl("ws", "[::1]", server.port(), "/v6"));
    ExpectEcho(socket.get());
    server.Join();
    // The Host header must keep the brackets round the IPv6 address, or its colons would run into
    // the one before the port.
    EXPECT_EQ(server.request().rfind(
                  "GET /v6 HTTP/1.1\r\nHost: [::1]:" + std::to_string(server.port()) + "\r\n", 0),
              0u);
  }
  LoopbackWsServer server(Echo, UpgradeAnswer::kGood, certs.serverCert, certs.serverKey, AF_INET6);
  WebSockets::pointer socket =
      WebSockets::from_url(ServerUrl("wss", "[::1]", server.port(), "/v6"), "", TrustTestCa());
  ExpectEcho(socket.get());
}

TEST(WebSocketsOpenTest, MessagesSentJustBeforeCloseAllArrive) {
  // Echoed, so that the server's answers are still arriving when the client closes.
  const int kCount = 48;
  // 48 texts of 64 KiB make 3 MiB in each direction.
  const std::string text(64 * 1024, 'm');
  int received = 0;
  // Stays "(none)" if the stream ends without a close frame, so the last check cannot mistake a
  // lost connection for a close with an empty payload.
  std::string close_payload = "(none)";
  LoopbackWsServer server([&](ServerPeer& peer) {
    ServerFrame frame;
    while (peer.ReadFrame(&frame) && frame.opcode != 8) {
      // Counts only text frames that arrive unchanged; a damaged or split one would leave the
      // total below kCount.
      received += frame.opcode == 1 && frame.payload == text ? 1 : 0;
      peer.SendFrame(1, frame.payload);
    }
    if (frame.opcode == 8) {
      close_payload = frame.payload;
      peer.SendFrame(8, frame.payload);
    }
  });
  // Room for a busy machine: the server reads and echoes megabytes before it answers the close.
  WebSocketsOptions options;
  options.ws.closeTimeoutMs = 30000;
  WebSockets::pointer socket =
      WebSockets::from_url(ServerUrl("ws", "127.0.0.1", server.port(), "/"), "", options);
  ASSERT_NE(socket, nullptr);
  for (int i = 0; i < kCount; ++i) {
    socket->send(text);
  }
  // There has been no poll since the first send, so whatever is still queued must go out ahead of
  // the close frame.
  socket->close();
  Collect collect;
  ASSERT_TRUE(PumpUntil(
      socket.get(), &collect, [&] { return socket->getReadyState() == 1; }, 30));
  // The handler writes received and close_payload from the server's side, so both are read only
  // after the join.
  server.Join();
  EXPECT_EQ(received, kCount);
  EXPECT_EQ(close_payload, "");
}

// One certificate that the client must refuse; name only labels a failed check.
struct RefusedTls {
  const char* name;
  std::string cert;
  std::string key;
};

TEST(WebSocketsOpenTest, UntrustedOrMisnamedCertificateRefused) {
  const TestCertificates& certs = TestCertificates::Get();
  const RefusedTls cases[] = {
      {"self-signed", certs.selfSignedCert, certs.selfSignedKey},
      {"other host name", certs.wrongNameCert, certs.wrongNameKey},
  };
  for (const RefusedTls& c : cases) {
    LoopbackWsServer server([](ServerPeer&) {}, UpgradeAnswer::kGood, c.cert, c.key);
    // A new capture for each case, so that the text found below cannot come from the case before.
    WsLogCapture log;
    WebSockets::pointer socket =
        WebSockets::from_url(ServerUrl("wss", "localhost", server.port(), "/"), "", TrustTestCa());
    const std::string errors = log.Text();
    EXPECT_EQ(socket, nullptr) << c.name;
    EXPECT_NE(errors.find("TLS certificate of localhost refused"), std::string::npos)
        << c.name << errors;
  }
}

// A server answer that must make the open fail, with a part of the log line that tells why.
struct RefusedUpgrade {
  UpgradeAnswer answer;
  const char* error;
};

TEST(WebSocketsOpenTest, UpgradeAnswersRefused) {
  const RefusedUpgrade cases[] = {
      {UpgradeAnswer::kWrongAccept, "Upgrade answer not valid"},
      {UpgradeAnswer::kStatus200, "Got bad status connecting to"},
      {UpgradeAnswer::kNone, "no WebSocket upgrade answer"},
      {UpgradeAnswer::kExtension, "Upgrade answer names an extension we did not ask for"},
      {UpgradeAnswer::kSubprotocol, "Upgrade answer names a subprotocol we did not ask for"},
  };
  for (const RefusedUpgrade& c : cases) {
    LoopbackWsServer server([](ServerPeer&) {}, c.answer);
    WebSocketsOptions options;
    // Only the silent server should run into the time-out.
    options.ws.handshakeTimeoutMs = c.answer == UpgradeAnswer::kNone ? 300 : 5000;
    WsLogCapture log;
    WebSockets::pointer socket =
        WebSockets::from_url(ServerUrl("ws", "127.0.0.1", server.port(), "/"), "", options);
    // An open that fails for some other reason also gives null, so the log text is what ties the
    // refusal to this case.
    const std::string errors = log.Text();
    EXPECT_EQ(socket, nullptr) << c.error;
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
  }
}

TEST(WebSocketsOpenTest, AddressesThatNeverOpen) {
  const int closed_port = UnusedPort();
  // The cases fail at different points: at the connect, at the scheme, and at the length, where 15
  // characters of address plus 120 of path make 135.
  const struct {
    std::string url;
    const char* error;
  } cases[] = {
      {ServerUrl("ws", "127.0.0.1", closed_port, "/"), "could not connect to 127.0.0.1"},
      {"wsss://localhost/", "ERROR: Could not parse WebSocket url: wsss://localhost/"},
      {"http://localhost/", "ERROR: Could not parse WebSocket url: http://localhost/"},
      {"ws://localhost/" + std::string(120, 'a'), "WebSocket address too long"},
  };
  for (const auto& c : cases) {
    WsLogCapture log;
    WebSockets::pointer socket = WebSockets::from_url(c.url, "");
    const std::string errors = log.Text();
    EXPECT_EQ(socket, nullptr) << c.url;
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
  }
}

}  // namespace
