/*
 * Checks that InitCurrentUserId gives a ten-digit provisional id, the same for two calls within
 * one second, and resets the user type.
 */
#include <ctime>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "service/current_user_info.h"
#include "shell/startup/service_start_up.h"

namespace {

TEST(ServiceStartUpTest, ProvisionalUserBeforeSignIn) {
  CurrentUserInfo& user = CurrentUserInfo::GetInstance();
  user.SetUserType("1");
  std::string first;
  std::string second;
  // Two runs within one second give one id; a pair that straddles a second is repeated.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t started = std::time(nullptr);
    InitCurrentUserId();
    first = user.GetUserId();
    InitCurrentUserId();
    second = user.GetUserId();
    if (std::time(nullptr) == started) {
      break;
    }
  }
  EXPECT_EQ(first, second);
  ASSERT_TRUE(std::regex_match(first, std::regex("[0-9]{10}"))) << first;
  const unsigned long long id = std::stoull(first);
  EXPECT_GE(id, 2147483647ull);
  // The upper end is 2147483647 + 99980001 = 2247463648, still ten digits.
  EXPECT_LE(id, 2147483647ull + 9999ull * 9999ull);
  // The type was set to "1" above, so "3" must come from InitCurrentUserId.
  EXPECT_EQ(user.GetUserType(), "3");
}

}  // namespace
