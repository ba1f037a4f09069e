#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "platform/ws_socket/ws_handshake.h"
#include "platform/ws_socket/ws_url.h"

using namespace easywsclient;

namespace {

struct UrlCase {
  const char* url;
  bool ok;
  bool secure;
  const char* host;
  int port;
  const char* path;
};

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
  EXPECT_EQ(first.substr(22), "==");
  EXPECT_NE(first, second);
}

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
  EXPECT_EQ(request.rfind("GET / HTTP/1.1\r\nHost: example.com\r\n", 0), 0u);
  EXPECT_NE(request.find("\r\nOrigin: http://origin\r\n"), std::string::npos);
}

}  // namespace
