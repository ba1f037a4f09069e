/*
 * Tests three text steps of opening a WebSocket connection: parsing the address, building the
 * upgrade request and checking the server's reply. The address and reply tests walk tables and
 * label failures with the case, while the request test feeds parsed addresses to the builder and
 * so depends on the parser too. The reply table uses the same key and accept value that the accept
 * key test pins.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "platform/ws_socket/upgrade_reply_check.h"
#include "platform/ws_socket/ws_handshake.h"
#include "platform/ws_socket/ws_url.h"

using namespace easywsclient;

namespace {

// The fields after ok are compared only when ok is true, so refused rows fill them with unused
// values.
struct UrlCase {
  const char* url;
  bool ok;
  bool secure;
  const char* host;
  int port;
  const char* path;
};

// The path is kept without its leading slash, but a query right after the host keeps its question
// mark, so ?room=1 cannot be taken for a path room=1. Without a port, ws gives 80 and wss 443; the
// ports 0 and 65536 are both refused. Brackets mark an IPv6 host and are stripped from it, while
// ::1:80 without them is refused, as it is unclear where a port would begin.
TEST(WsUrlTest, Forms) {
  const UrlCase cases[] = {
      {"wss://example.com/tablet/socket/channel/7", true, true, "example.com", 443,
       "tablet/socket/channel/7"},
      {"ws://example.com:8080", true, false, "example.com", 8080, ""},
      {"ws://example.com", true, false, "example.com", 80, ""},
      {"wss://example.com:9443/", true, true, "example.com", 9443, ""},
      {"ws://127.0.0.1:1/a?b=c", true, false, "127.0.0.1", 1, "a?b=c"},
      {"wsss://example.com/", false, false, "", 0, ""},
      {"w://example.com/", false, false, "", 0, ""},
      {"https://example.com/", false, false, "", 0, ""},
      {"ws://", false, false, "", 0, ""},
      {"ws://:80/", false, false, "", 0, ""},
      {"ws://example.com:abc/", false, false, "", 0, ""},
      {"ws://example.com:0/", false, false, "", 0, ""},
      {"ws://example.com:65536/", false, false, "", 0, ""},
      {"ws://exa\r\nX: y/", false, false, "", 0, ""},
      {"ws://example.com/a b", false, false, "", 0, ""},
      {"ws://[::1]:8080/chat", true, false, "::1", 8080, "chat"},
      {"wss://[2001:db8::7]/", true, true, "2001:db8::7", 443, ""},
      {"ws://[::ffff:127.0.0.1]", true, false, "::ffff:127.0.0.1", 80, ""},
      {"ws://example.com?room=1", true, false, "example.com", 80, "?room=1"},
      {"ws://example.com:81?room=1", true, false, "example.com", 81, "?room=1"},
      {"ws://[::1", false, false, "", 0, ""},
      {"ws://[]:80/", false, false, "", 0, ""},
      {"ws://[example.com]/", false, false, "", 0, ""},
      {"ws://[::1]x/", false, false, "", 0, ""},
      {"ws://::1:80/", false, false, "", 0, ""},
      {"ws://user@example.com/", false, false, "", 0, ""},
      {"ws://example.com/#part", false, false, "", 0, ""},
  };
  for (const UrlCase& c : cases) {
    WsUrl url;
    ASSERT_EQ(ParseWsUrl(c.url, &url), c.ok) << c.url;
    if (!c.ok) {
      continue;
    }
    EXPECT_EQ(url.secure, c.secure) << c.url;
    EXPECT_EQ(url.host, c.host) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_EQ(url.path, c.path) << c.url;
  }
}

TEST(WsHandshakeTest, AcceptKeyOfRfcExample) {
  EXPECT_EQ(ComputeAcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WsHandshakeTest, KeyIsSixteenFreshRandomBytes) {
  const std::string first = MakeHandshakeKey();
  const std::string second = MakeHandshakeKey();
  ASSERT_EQ(first.size(), 24u);
  unsigned char decoded[24];
  // 16 bytes decode to 18 with the padding's two zero bytes.
  EXPECT_EQ(EVP_DecodeBlock(decoded, reinterpret_cast<const unsigned char*>(first.data()), 24), 18);
  // 16 bytes are five groups of three and one byte over, so the text ends in two padding
  // characters. With the length of 24 this pins the key to 16 bytes.
  EXPECT_EQ(first.substr(22), "==");
  EXPECT_NE(first, second);
}

// The Host line names port 443 for wss but leaves out 80 for ws, and an Origin line is written
// only for an origin that is not empty.
TEST(WsHandshakeTest, UpgradeRequestLines) {
  WsUrl url;
  ASSERT_TRUE(ParseWsUrl("wss://example.com/chat", &url));
  EXPECT_EQ(BuildUpgradeRequest(url, "", "KEY"),
            "GET /chat HTTP/1.1\r\n"
            "Host: example.com:443\r\n"
            "Upgrade: websocket\r\n"
            "Connection: keep-alive, Upgrade\r\n"
            "Sec-WebSocket-Key: KEY\r\n"
            "Sec-WebSocket-Version: 13\r\n"
            "\r\n");
  ASSERT_TRUE(ParseWsUrl("ws://example.com", &url));
  const std::string request = BuildUpgradeRequest(url, "http://origin", "KEY");
  // rfind with position 0 tries only the start of the text, so a result of 0 means the request
  // begins with these lines.
  EXPECT_EQ(request.rfind("GET / HTTP/1.1\r\nHost: example.com\r\n", 0), 0u);
  EXPECT_NE(request.find("\r\nOrigin: http://origin\r\n"), std::string::npos);
  // Parsing removed the brackets and the slash, so the builder has to put both back: ::1 becomes
  // [::1]:9000 and ?q becomes /?q.
  ASSERT_TRUE(ParseWsUrl("ws://[::1]:9000?q", &url));
  EXPECT_EQ(
      BuildUpgradeRequest(url, "", "KEY").rfind("GET /?q HTTP/1.1\r\nHost: [::1]:9000\r\n", 0), 0u);
}

struct ReplyCase {
  const char* name;
  std::vector<std::string> lines;
  UpgradeReplyCheck::Verdict verdict;
};

TEST(UpgradeReplyCheckTest, Answers) {
  const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
  const std::string accept = "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";
  using V = UpgradeReplyCheck::Verdict;
  const std::string status = "HTTP/1.1 101 Switching Protocols";
  const ReplyCase cases[] = {
      {"good", {status, "Upgrade: websocket", "Connection: Upgrade", accept, ""}, V::kAccepted},
      {"names in any case, listed connection tokens",
       {status, "UPGRADE:  WebSocket ", "connection: keep-alive, upgrade",
        "sec-websocket-accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=", "Server: x", ""},
       V::kAccepted},
      {"status 200",
       {"HTTP/1.1 200 OK", "Upgrade: websocket", "Connection: Upgrade", accept, ""},
       V::kRefused},
      {"wrong accept",
       {status, "Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Accept: x", ""},
       V::kRefused},
      {"no upgrade", {status, "Connection: Upgrade", accept, ""}, V::kRefused},
      {"no connection", {status, "Upgrade: websocket", accept, ""}, V::kRefused},
      {"extension not asked for",
       {status, "Upgrade: websocket", "Connection: Upgrade", accept,
        "Sec-WebSocket-Extensions: permessage-deflate", ""},
       V::kRefused},
      {"empty extension header still names one",
       {status, "Sec-WebSocket-Extensions:", "Upgrade: websocket", "Connection: Upgrade", accept,
        ""},
       V::kRefused},
      {"subprotocol not asked for",
       {status, "Upgrade: websocket", "Connection: Upgrade", accept, "Sec-WebSocket-Protocol: chat",
        ""},
       V::kRefused},
      {"headers without the empty line",
       {status, "Upgrade: websocket", "Connection: Upgrade", accept},
       V::kMore},
  };
  for (const ReplyCase& c : cases) {
    UpgradeReplyCheck check(key);
    V verdict = V::kMore;
    // Each call overwrites the verdict, so only the answer to the last line counts, and a refusal
    // made on an earlier line must still stand at the end.
    for (const std::string& line : c.lines) {
      verdict = check.AddLine(line);
    }
    EXPECT_EQ(verdict, c.verdict) << c.name;
    EXPECT_EQ(check.reason().empty(), c.verdict != V::kRefused) << c.name;
  }
  UpgradeReplyCheck flood(key);
  EXPECT_EQ(flood.AddLine(status), V::kMore);
  V verdict = V::kMore;
  // The headers never end here, so the check has to refuse by itself after some number of lines.
  // The bound of 1000 keeps the loop finite if it does not, and the assertion below then fails.
  for (int i = 0; i < 1000 && verdict == V::kMore; ++i) {
    verdict = flood.AddLine("X-Filler: " + std::to_string(i));
  }
  EXPECT_EQ(verdict, V::kRefused);
}

}  // namespace
