/*
 * Checks what callers meet when the NIM shared library cannot be loaded: Init returns false and
 * logs one error through the hook, while later calls print their function's name to stdout and
 * return without running a callback. The log hook and the library file name are set through static
 * functions and outlast the test, so it sets both before Init and puts them back at its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/nim/nim_client.h"
#include "platform/nim/nim_sdk_library.h"
#include "platform/nim/nim_talk.h"

namespace {

struct LoggedLine {
  int level;
  std::string pattern;
  std::vector<std::string> values;
};

TEST(NimSdkLibraryTest, AMissingLibraryIsLoggedAndEveryCallDoesNothing) {
  std::vector<LoggedLine> lines;
  nim::SdkLibrary::SetLogHook(
      [&lines](int level, const std::string& pattern, const std::vector<std::string>& values) {
        lines.push_back({level, pattern, values});
      });
  nim::SdkLibrary::SetFileName("libnim_sdk_not_here.so");

  EXPECT_FALSE(nim::Client::Init("key", "Vexalore", "", nim::SDKConfig()));
  EXPECT_FALSE(nim::SdkLibrary::IsLoaded());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, nim::kSdkLogError);
  EXPECT_EQ(lines[0].pattern, "sdk nim load fail {0} {1}");
  ASSERT_EQ(lines[0].values.size(), 2u);
  EXPECT_NE(lines[0].values[0].find("/libnim_sdk_not_here.so"), std::string::npos);
  EXPECT_NE(lines[0].values[1].find("libnim_sdk_not_here.so"), std::string::npos);

  std::atomic<int> called{0};
  testing::internal::CaptureStdout();
  nim::Client::Login("key", "teacher01", "token", [&called](const nim::LoginRes&) { ++called; });
  nim::Talk::RegReceiveCb([&called](const nim::IMMessage&) { ++called; });
  nim::Client::Cleanup();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "function [ nim_client_login ] not found \n"
            "function [ nim_talk_reg_receive_cb ] not found \n"
            "function [ nim_client_cleanup ] not found \n");
  EXPECT_EQ(called, 0);
  EXPECT_EQ(lines.size(), 1u);

  // The hook holds a reference to the local lines, so it has to go before the vector does.
  nim::SdkLibrary::SetLogHook(nullptr);
  nim::SdkLibrary::SetFileName(nim::SdkLibrary::kDefaultFileName);
}

}  // namespace
