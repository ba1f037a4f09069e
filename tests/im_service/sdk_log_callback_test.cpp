/*
 * Checks that a line handed to OnSdkLog reaches the common log with its placeholder filled in and
 * its token values replaced by ***, once in a URL query and once in a JSON frame quoted inside the
 * text.
 */
#include "im/service/callback/sdk_log_callback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log_common.h"
#include "tests/support/common_log_lines.h"

namespace {

// The SDK's lines reach the common log whole, with what looks secret in their values masked.
TEST(SdkLogCallbackTest, LinesReachTheCommonLogWithSecretsMasked) {
  CommonLogLines log;
  nim_comp::OnSdkLog(LV_WAR, "sdk {0}",
                     {"hub link: no WebSocket upgrade answer from wss://h/hub?token=abc123"});
  nim_comp::OnSdkLog(LV_WAR, "sdk {0}", {R"(dropped a hub frame: {"type":"x","token":"t-9"})"});
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("sdk hub link: no WebSocket upgrade answer from wss://h/hub?token=***"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find(R"(dropped a hub frame: {"type":"x","token":"***"})"), std::string::npos)
      << lines[1];
  // The matches above would still hold if a raw token also stood elsewhere in the line, so both
  // lines are searched for both values.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("abc123"), std::string::npos) << line;
    EXPECT_EQ(line.find("t-9"), std::string::npos) << line;
  }
}

}  // namespace
