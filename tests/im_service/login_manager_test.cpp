/*
 * Drives LoginManager without a hub: results are fed to HandleLoginResult directly, or a login is
 * refused before it can get under way. The manager is a shared instance, so each test starts by
 * putting the status back to none and registering fresh observers. Work meant for the UI-helper
 * thread is run there and waited for, after which status and heard values can be read at once.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "im/service/manager/login_manager.h"
#include "im_test_threads.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::LoginManager;

// What the observers heard, from whichever thread they ran on.
class LoginHeard {
public:
  void Add(int value) {
    std::lock_guard<std::mutex> guard(lock_);
    values_.push_back(value);
  }
  // Returns a copy made under the lock, so a caller can compare it while observers go on adding.
  std::vector<int> Values() const {
    std::lock_guard<std::mutex> guard(lock_);
    return values_;
  }

private:
  mutable std::mutex lock_;
  std::vector<int> values_;
};

class LoginManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A success left by an earlier test would make the manager ignore a later change to logging.
    manager_->SetLoginStatus(nim_comp::kLoginStatusNone);
    removers_ += manager_->RegLoginObserver([this](const int& code) { logins_.Add(code); });
    removers_ += manager_->RegLogoutObserver([this](const int& reason) { logouts_.Add(reason); });
  }

  LoginManager* manager_ = LoginManager::GetInstance();
  LoginHeard logins_;
  LoginHeard logouts_;
  // Declared after the lists the observers capture, so it is destroyed before them.
  ScopedRemovers removers_;
};

TEST_F(LoginManagerTest, AccountIsStoredLowerCasedAndComparedSo) {
  manager_->SetAccount("Teacher01@Vexa");
  EXPECT_EQ(manager_->GetAccount(), "teacher01@vexa");
  EXPECT_TRUE(manager_->IsSelf("TEACHER01@VEXA"));
  EXPECT_FALSE(manager_->IsSelf("teacher02@vexa"));
}

TEST_F(LoginManagerTest, ARecordedSuccessIsNeverSetBackToUnderWay) {
  manager_->SetLoginStatus(nim_comp::kLoginStatusSuccess);
  manager_->SetLoginStatus(nim_comp::kLoginStatusLogging);
  EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusSuccess);
  EXPECT_TRUE(manager_->IsLogin());
  // Going through none clears the recorded success; from there logging is accepted again.
  manager_->SetLoginStatus(nim_comp::kLoginStatusNone);
  manager_->SetLoginStatus(nim_comp::kLoginStatusLogging);
  EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusLogging);
  EXPECT_FALSE(manager_->IsLogin());
}

TEST_F(LoginManagerTest, LoginResultsSetTheStatusAndReachTheObservers) {
  struct Case {
    bool relogin;
    int code;
    int status;
    std::vector<int> heard;
  };
  const Case cases[] = {
      {false, 200, nim_comp::kLoginStatusSuccess, {200}},
      {false, 302, nim_comp::kLoginStatusNone, {302}},
      {false, 408, nim_comp::kLoginStatusNone, {408}},
      {true, 200, nim_comp::kLoginStatusSuccess, {200}},
      {true, 408, nim_comp::kLoginStatusNone, {408}},
      {true, 415, nim_comp::kLoginStatusNone, {415}},
      // A refused token ends the SDK's own re-logins: the observers must fetch a fresh one.
      {true, 302, nim_comp::kLoginStatusNone, {302}},
      {true, 417, nim_comp::kLoginStatusNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "relogin " << c.relogin << " code " << c.code);
    // A list for this row alone; the fixture's own list gathers the codes of all rows.
    LoginHeard heard;
    ScopedRemovers removers;
    removers += manager_->RegLoginObserver([&heard](const int& code) { heard.Add(code); });
    // Starting from logging makes a final status of none a real change. For example {true, 417}
    // must move logging to none while the observers hear nothing, whereas {true, 415} makes the
    // same move and passes 415 on.
    manager_->SetLoginStatus(nim_comp::kLoginStatusLogging);
    ASSERT_TRUE(RunOnUiHelper([&] { manager_->HandleLoginResult(c.code, c.relogin); }));
    EXPECT_EQ(manager_->GetLoginStatus(), c.status);
    EXPECT_EQ(heard.Values(), c.heard);
    // Without this, the success of a 200 row would stay and the next row could not be set to
    // logging.
    manager_->SetLoginStatus(nim_comp::kLoginStatusNone);
  }
}

TEST_F(LoginManagerTest, LogoutBeforeAnyLoginIsHeardAtOnceAndOnlyOnce) {
  manager_->DoLogout(false, 3);
  // Read without waiting: with no login to end, the observers are called before DoLogout returns.
  // The two further calls find the status already at logout and add nothing, so the list still
  // holds one entry.
  EXPECT_EQ(logouts_.Values(), std::vector<int>{nim_comp::kLogoutReasonLogout});
  EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusLogout);
  manager_->DoLogout(false, 3);
  manager_->DoLogout(true, 1);
  EXPECT_EQ(logouts_.Values(), std::vector<int>{nim_comp::kLogoutReasonLogout});
}

TEST_F(LoginManagerTest, ALoginTheSdkWouldRefuseEndsWithAFailureInsteadOfStayingUnderWay) {
  struct Case {
    const char* account;
    const char* token;
    const char* app_key;
  };
  // Each row spoils one input and keeps the other two usable: an account that is empty, holds a
  // slash, is two dots or holds a newline, then an empty token, then an empty application key.
  const Case cases[] = {
      {"", "token", "key"},        {"a/b", "token", "key"},  {"..", "token", "key"},
      {"stu\n01", "token", "key"}, {"teacher01", "", "key"}, {"teacher01", "token", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    LoginHeard heard;
    ScopedRemovers removers;
    removers += manager_->RegLoginObserver([&heard](const int& code) { heard.Add(code); });
    manager_->SetAppKey(c.app_key);
    manager_->DoLogin(c.account, c.token);
    // Lets whatever DoLogin posted to the UI helper finish before the list and the status are
    // read.
    ASSERT_TRUE(WaitForUiHelper());
    EXPECT_EQ(heard.Values(), std::vector<int>{LoginManager::kLoginRefusedCode});
    EXPECT_EQ(manager_->GetLoginStatus(), nim_comp::kLoginStatusNone);
  }
}

TEST_F(LoginManagerTest, ARemovedObserverIsNotCalledAndRemovingTwiceIsHarmless) {
  LoginHeard heard;
  ObserverRemover remove = manager_->RegLogoutObserver([&heard](const int& r) { heard.Add(r); });
  manager_->NotifyLogoutObservers(nim_comp::kLogoutReasonKickout);
  remove();
  remove();
  manager_->NotifyLogoutObservers(nim_comp::kLogoutReasonDisconnect);
  EXPECT_EQ(heard.Values(), std::vector<int>{nim_comp::kLogoutReasonKickout});
}

}  // namespace
