/*
 * Checks the shared user record: it starts out completed, returns what was set, and hands out
 * whole copies while another thread writes.
 */
#include <thread>

#include <gtest/gtest.h>

#include "service/current_user_info.h"

namespace {

TEST(CurrentUserInfoTest, StartsCompletedAndKeepsWhatItIsGiven) {
  CurrentUserInfo& user = CurrentUserInfo::GetInstance();
  EXPECT_TRUE(user.GetIsCompleted());
  user.SetName(u"王老师");
  user.SetUserType("1");
  EXPECT_EQ(user.GetName(), u"王老师");
  EXPECT_EQ(user.GetUserType(), "1");
}

TEST(CurrentUserInfoTest, CopiesNeverOverlapAssignments) {
  CurrentUserInfo& user = CurrentUserInfo::GetInstance();
  const std::string longId(200, '7');
  std::thread writer([&]() {
    for (int i = 0; i < 2000; ++i) {
      user.SetUserId(i % 2 ? longId : "2147483647");
    }
  });
  for (int i = 0; i < 2000; ++i) {
    std::string id = user.GetUserId();
    // Empty is allowed because the reader may get here before the first write; any other value
    // would be a torn copy.
    EXPECT_TRUE(id == longId || id == "2147483647" || id.empty());
  }
  writer.join();
}

}  // namespace
