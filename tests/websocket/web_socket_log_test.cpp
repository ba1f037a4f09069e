#include "service/websocket/web_socket_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Before the WebSocket headers: a test file earlier in the batch uses their namespace.
#include "tests/support/common_log_lines.h"
#include "platform/ws_socket/web_sockets.h"
#include "platform/ws_socket/ws_log.h"

namespace {

// The program's route: a failed open lands in the common log, secrets masked.
TEST(WebSocketLogTest, FailuresReachTheProgramLogWithSecretsMasked) {
  CommonLogLines log;
  RouteWebSocketLog();
  EXPECT_EQ(easywsclient::WebSockets::from_url("wsss://localhost/?token=abc123", ""), nullptr);
  easywsclient::SetLogSink(nullptr);
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("websocket: ERROR: Could not parse WebSocket url: wsss://localhost/"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("token=***"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("abc123"), std::string::npos) << lines[0];
}

}  // namespace
