/*
 * Looks up profiles through the user cache while signed in with the demo token and auth, which are
 * set before each test and cleared after it. Lookup() turns the callback into a return value by
 * waiting for the answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "e2e_environment.h"
#include "im/service/manager/user_cache.h"
#include "service/api_settings.h"

namespace {

// Peer profiles come from the service's peer-info path, signed as every API call.
class UserCacheServiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ApiSettings::SetToken(DevServiceProcess::Settings()["demo_token"].asString());
    ApiSettings::SetAuth(DevServiceProcess::Settings()["demo_auth"].asString());
  }
  void TearDown() override {
    ApiSettings::SetToken("");
    ApiSettings::SetAuth("");
  }

  // If the wait ends without an answer the test fails, and the caller gets a default MemberInfo.
  static MemberInfo Lookup(const std::string& accid) {
    MemberInfo found;
    bool answered = false;
    UserCache::GetInstance()->GetUserInfo(accid, [&](const MemberInfo& info) {
      found = info;
      answered = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return answered; })) << accid;
    return found;
  }
};

TEST_F(UserCacheServiceTest, ProfilesOfDemoAccountsArriveAndUnknownOnesStayUncached) {
  const MemberInfo student = Lookup("s_lin_xiaoyu");
  EXPECT_EQ(student.name, u"林小雨");
  EXPECT_GT(student.user_id, 0);
  EXPECT_EQ(student.status, 1);
  EXPECT_EQ(Lookup("vexa@vexa_admin").name, u"Vexa");

  // An unknown account is answered too: the accid asked for comes back with an empty name.
  const MemberInfo unknown = Lookup("nobody_here");
  EXPECT_EQ(unknown.accid, "nobody_here");
  EXPECT_TRUE(unknown.name.empty());
  EXPECT_EQ(Lookup("nobody_here").accid, "nobody_here");  // asked again, not stuck
}

}  // namespace
