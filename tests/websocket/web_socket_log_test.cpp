#include "service/websocket/web_socket_log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/log_common.h"
#include "foundation/string_util.h"
#include "platform/ws_socket/web_sockets.h"
#include "platform/ws_socket/ws_log.h"

namespace {

// The program's route: a failed open lands in the common log, secrets masked.
TEST(WebSocketLogTest, FailuresReachTheProgramLogWithSecretsMasked) {
  std::mutex lock;
  std::vector<std::string> lines;
  ObserverRemover remove =
      LogCommon::GetInstance().Impl().AddSink([&](int /*sink_level*/, std::u16string line) {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(UTF16ToUTF8(line));
      });
  RouteWebSocketLog();
  EXPECT_EQ(easywsclient::WebSockets::from_url("wsss://localhost/?token=abc123", ""), nullptr);
  easywsclient::SetLogSink(nullptr);
  remove();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("websocket: not a WebSocket address"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("token=***"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("abc123"), std::string::npos) << lines[0];
}

}  // namespace
