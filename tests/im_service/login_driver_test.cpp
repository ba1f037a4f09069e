/*
 * Plays the hub's side of logging in, being refused, losing the connection and being kicked out,
 * and checks what LoginManager then reports. The fixture collects login codes and logout reasons
 * in two lists, while the tests read the status straight from the manager. Results arrive
 * asynchronously, so a test waits for a list to grow, or fences where nothing is expected, before
 * it compares.
 */
#include "im/service/manager/login_manager.h"
#include "platform/nim/sdk/nim_test_driver.h"
#include "im_driver_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::LoginManager;

class LoginDriverTest : public ImDriverTest {
protected:
  void SetUp() override {
    ImDriverTest::SetUp();
    // Registered after the base set-up, so that nothing reported during it lands in the lists,
    // which the tests expect to start empty.
    removers_ += manager_->RegLoginObserver([this](const int& code) { logins_.Add(code); });
    removers_ += manager_->RegLogoutObserver([this](const int& reason) { logouts_.Add(reason); });
  }

  LoginManager* manager_ = LoginManager::GetInstance();
  Heard<int> logins_;
  Heard<int> logouts_;
};

TEST_F(LoginDriverTest, LoginSendsTheLowerCasedAccountAndReachesTheObservers) {
  LogOut();
  EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusLogout);
  manager_->DoLogin("Teacher01", "token-2");
  const Json::Value login = WaitSent("login");
  EXPECT_EQ(login["account"].asString(), "teacher01");
  EXPECT_EQ(login["token"].asString(), "token-2");
  ASSERT_TRUE(WaitUntil([this] { return logins_.Size() >= 1; }));
  // The steps before the last one are not passed on.
  Fence();
  EXPECT_EQ(logins_.Values(), std::vector<int>{200});
  EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusSuccess);
}

TEST_F(LoginDriverTest, ARefusedLoginReachesTheObserversWithItsCode) {
  LogOut();
  LogIn(302);
  EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusNone);
  EXPECT_EQ(logins_.Values(), std::vector<int>{302});
}

TEST_F(LoginDriverTest, MultiSpotIsOnlyLoggedAndDisconnectionEndsInAnAutomaticRelogin) {
  Json::Value multispot;
  multispot["type"] = "multispot";
  multispot["notify_type"] = 2;
  multispot["clients"][0]["client_type"] = 1;
  Deliver(multispot);
  Fence();
  EXPECT_TRUE(logouts_.Values().empty());
  EXPECT_TRUE(logins_.Values().empty());

  NimTestDriver::UseTestClock(true);
  NimTestDriver::DropConnection();
  ASSERT_TRUE(WaitUntil([this] { return logouts_.Size() == 1; }));
  // A dropped connection reports a logout reason but leaves the status at success, so the status
  // alone does not tell that the client is offline.
  EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusSuccess);
  // The SDK tries again after its back-off.
  NimTestDriver::AdvanceClock(30000);
  // The 30000 were added to the test clock only after the disconnect was heard, so the retry comes
  // without real waiting and yields one more login code, 200.
  ASSERT_TRUE(WaitUntil([this] { return logins_.Size() == 1; }));
  NimTestDriver::UseTestClock(false);
  EXPECT_EQ(logouts_.Values(), std::vector<int>{nim_comp::kLogoutReasonDisconnect});
  EXPECT_EQ(logins_.Values(), std::vector<int>{200});
  EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusSuccess);
}

TEST_F(LoginDriverTest, KickoutReachesTheLogoutObserversWithoutChangingTheStatus) {
  Json::Value kickout;
  kickout["type"] = "kickout";
  kickout["client_type"] = 4;
  kickout["reason"] = 1;
  Deliver(kickout);
  ASSERT_TRUE(WaitUntil([this] { return logouts_.Size() == 1; }));
  EXPECT_EQ(logouts_.Values(), std::vector<int>{nim_comp::kLogoutReasonKickout});
  EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusSuccess);
  // A new login after being kicked out works again.
  LogIn();
}

}  // namespace
