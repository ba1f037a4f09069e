/*
 * Drives a LoginManager through its whole sign-in chain: login request, client configuration,
 * tokens, forced vendors one by one, then optional vendors. Scripted requests and three fake
 * vendors stand at its two ends, so a test sets the replies first, signs in, and then reads
 * counters, state and vendor sets. With immediate replies the chain runs to its end inside the
 * sign-in call. Timeouts and retries run on the UI-helper thread against a test clock, so those
 * tests advance the clock and then wait for that thread to catch up. Data shared with that thread
 * is locked or atomic.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "login/login_account_info.h"
#include "login/login_manager.h"
#include "login/third_party_logins.h"
#include "platform/nbase/clock.h"
#include "platform/nbase/test_clock.h"
#include "tests/login/fake_vendor.h"
#include "tests/support/thread_hold.h"
#include "tests/support/wait_until.h"

namespace {

// The answer to one request. A default Reply has code 0, which the chain takes as success.
struct Reply {
  int code = 0;
  std::u16string message;
};

// The chain's requests: answered at once with the reply set for them, or held
// until the test answers (a request without a set reply is held).
class FakeRequests : public LoginRequests {
public:
  // Arguments are recorded before the reply is chosen, so held requests show up in login_args as
  // well.
  void Login(const std::string& /*path*/, const std::string& mobile, const std::string& password,
             const std::string& vcode, const std::string& /*source*/,
             const std::string& /*country_id*/, LoginResultCallback callback,
             StillWanted /*wanted*/) override {
    std::unique_lock<std::mutex> hold(lock_);
    login_args.push_back(mobile + "|" + password + "|" + vcode);
    if (!login_reply) {
      // The callback is kept for the test to run later, in any order and even more than once; the
      // sign-in stays unfinished until then.
      held_logins.push_back(callback);
      return;
    }
    const Reply reply = *login_reply;
    // The lock must go before the callback runs. A success continues the chain on this same thread
    // into GetClientConfig and GetToken, which take the same non-recursive mutex and would
    // deadlock.
    hold.unlock();
    callback(reply.code, reply.message);
  }
  void GetClientConfig(const std::string& /*path*/, ClientConfigCallback callback) override {
    std::unique_lock<std::mutex> hold(lock_);
    ++config_requests;
    // Reply and text are copied under the lock, so the callback can run without it.
    const Reply reply = config_reply;
    const std::string text = forced;
    hold.unlock();
    // The forced-vendor text is handed over only with code 0; a failed configuration request
    // carries an empty one.
    callback(reply.code, reply.message, reply.code == 0 ? text : std::string());
  }
  void Logout(const std::string& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    logouts.push_back(path);
  }
  void GetToken(const std::string& /*path*/, LoginResultCallback callback,
                StillWanted /*wanted*/) override {
    std::unique_lock<std::mutex> hold(lock_);
    // Counted before the answer goes out, failed answers included, so tests can use the count to
    // tell how many retry passes ran.
    ++token_requests;
    const Reply reply = token_reply;
    hold.unlock();
    callback(reply.code, reply.message);
  }

  // Takes the lock because retry passes ask for tokens on another thread while the test polls this
  // count.
  int TokenRequests() {
    std::lock_guard<std::mutex> hold(lock_);
    return token_requests;
  }
  void SetTokenReply(Reply reply) {
    std::lock_guard<std::mutex> hold(lock_);
    token_reply = std::move(reply);
  }

  std::mutex lock_;
  // Starts as an immediate success; resetting it to no value makes Login hold its callbacks.
  std::optional<Reply> login_reply = Reply{};
  Reply config_reply;
  Reply token_reply;
  // The configuration's JSON list of vendors that must be online before the sign-in succeeds. The
  // default list is empty, which leaves the vendors optional.
  std::string forced = "[]";
  // One entry per login request, in the form mobile|password|vcode; a password login leaves the
  // last part empty.
  std::vector<std::string> login_args;
  std::vector<LoginResultCallback> held_logins;
  std::vector<std::string> logouts;
  int config_requests = 0;
  int token_requests = 0;
};

// Counts both callbacks rather than storing a flag, so a test can prove that one ran exactly once
// or not at all. The code starts at -100, a value no test here expects, so an untouched outcome
// stands out.
struct Outcome {
  int successes = 0;
  int failures = 0;
  int code = -100;
  std::u16string message;
};

constexpr int64_t kSecondUs = 1000000;

// Gives each test a manager wired to fake requests, three installed vendors and a clock that moves
// only when told to.
class LoginManagerTest : public ::testing::Test {
protected:
  LoginManagerTest() {
    // The clock is replaced before the helper thread starts, so that thread's delays are measured
    // on clock_ from its first task.
    nbase::SetClock(&clock_);
    threads_.StartThreads(TaskThreadBit(kThreadUiHelper));
    manager_.SetApiPaths({{"api_logout", "/scholar/logout"}});
    for (FakeVendor* vendor : {&agora_, &netease_, &zego_}) {
      // Vendors are installed as raw pointers to fixture members, so the destructor has to take
      // them out again.
      InstallThirdPartyLogin(vendor->GetLoginType(), vendor);
    }
    manager_.SetFailureReporter([this](ThirdPartyLoginType type, int code) {
      // Locked because a failure can be reported from a thread other than the test's, for example
      // when a vendor times out.
      std::lock_guard<std::mutex> hold(lock_);
      reports_.emplace_back(type, code);
    });
  }
  ~LoginManagerTest() override {
    // Threads stop first, so no queued retry or timeout can still reach a vendor or the clock
    // while they are being taken away.
    threads_.Stop();
    for (int type = 0; type < kThirdPartyLoginTypeCount; ++type) {
      InstallThirdPartyLogin(static_cast<ThirdPartyLoginType>(type), nullptr);
    }
    // Puts the default clock back before clock_ is destroyed, since the replacement reaches beyond
    // this fixture.
    nbase::SetClock(nullptr);
  }

  // The callbacks keep a reference to outcome, so it must outlive the attempt, including answers
  // that are held or arrive after a timeout.
  void SignIn(Outcome& outcome, const std::string& mobile = "13800138000",
              const std::string& password = "pw") {
    manager_.LoginByPasswd(
        mobile, password,
        [&outcome](int code, const std::u16string& message) {
          ++outcome.successes;
          outcome.code = code;
          outcome.message = message;
        },
        [&outcome](int code, const std::u16string& message) {
          ++outcome.failures;
          outcome.code = code;
          outcome.message = message;
        },
        "1");
  }

  // Waits until every task due on the UI-helper thread has run, and what they
  // queued for the GUI thread.
  // The clock reaches the next retry pass only after delay_us: one token request
  // then, none before.
  bool PassAfter(int64_t delay_us) {
    const int tokens = requests_->TokenRequests();
    // Stops one microsecond early: for a delay of 1000 the clock moves 999 and the token count
    // must not change, then moves 1 and must rise by one. The delay counts from the current clock
    // time, so the pass before has to be settled already.
    clock_.Advance(delay_us - 1);
    if (!Settle() || requests_->TokenRequests() != tokens) {
      ADD_FAILURE() << "a pass before its time";
      return false;
    }
    clock_.Advance(1);
    // The token request comes early in a pass. Settling afterwards lets the pass finish and
    // schedule its successor, which the next call measures from.
    return WaitUntil([&] { return requests_->TokenRequests() == tokens + 1; }) && Settle();
  }

  // Posts a marker task and waits for it, so work queued ahead of it has run, then handles the GUI
  // events. The second round covers helper tasks that those GUI events queued. Returns false if
  // the thread takes no task or stays busy for ten seconds of real time.
  static bool Settle() {
    for (int i = 0; i < 2; ++i) {
      // Shared with the task, because after a timed-out wait the task may still run when this
      // function has already returned.
      auto done = std::make_shared<std::promise<void>>();
      std::future<void> ran = done->get_future();
      if (!PostTask(kThreadUiHelper, [done]() { done->set_value(); }) ||
          ran.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        return false;
      }
      QCoreApplication::processEvents();
    }
    return true;
  }

  // Returns a copy, so the caller compares a fixed list without holding the lock.
  std::vector<std::pair<ThirdPartyLoginType, int>> Reports() {
    std::lock_guard<std::mutex> hold(lock_);
    return reports_;
  }

  nbase::TestClock clock_;
  BaseThreadManager threads_;
  FakeVendor agora_{kLoginAgora};
  FakeVendor netease_{kLoginNetease};
  FakeVendor zego_{kLoginZego};
  std::shared_ptr<FakeRequests> requests_ = std::make_shared<FakeRequests>();
  // Must stay declared below requests_, because its initializer reads that member.
  LoginManager manager_{requests_};
  std::mutex lock_;
  std::vector<std::pair<ThirdPartyLoginType, int>> reports_;
};

// Codes 104, 103, -1 and 300 show a fixed text in place of the service's message, while 500 has no
// text of its own and passes the message through.
TEST_F(LoginManagerTest, FailedLoginRequestShowsTheTextForItsCode) {
  struct Case {
    int code;
    std::u16string service_message;
    std::u16string shown;
  };
  const Case cases[] = {
      {104, u"密码错误", u"账号与密码不匹配"},
      {103, u"未注册", u"手机号尚未注册，请立即注册"},
      {-1, u"连接服务器失败", u"当前网络不稳定，请检查您的网络设置"},
      {300, u"未登录", u"您尚未登录维克萨乐，请先登录"},
      {500, u"服务器内部错误", u"服务器内部错误"},
  };
  for (const Case& c : cases) {
    requests_->login_reply = Reply{c.code, c.service_message};
    Outcome outcome;
    // The code is part of the password, for example pw104, so each case signs in with credentials
    // of its own.
    SignIn(outcome, "13800138000", "pw" + std::to_string(c.code));
    EXPECT_EQ(outcome.failures, 1) << c.code;
    EXPECT_EQ(outcome.successes, 0) << c.code;
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.message, c.shown) << c.code;
    EXPECT_EQ(manager_.GetState(), LoginManager::kFailed);
  }
  // A refused login ends the chain before the configuration is asked for.
  EXPECT_EQ(requests_->config_requests, 0);
}

// Fails the chain at its second and then its third step, and checks that the steps behind the
// failed one were not reached.
TEST_F(LoginManagerTest, ConfigurationAndTokenFailuresEndTheSignInWithTheServiceMessage) {
  Outcome config_failed;
  requests_->config_reply = Reply{500, u"配置不可用"};
  SignIn(config_failed);
  EXPECT_EQ(config_failed.failures, 1);
  EXPECT_EQ(config_failed.message, u"配置不可用");
  EXPECT_EQ(requests_->token_requests, 0);

  Outcome token_failed;
  requests_->config_reply = Reply{};
  requests_->SetTokenReply(Reply{300, u"账号未登录"});
  SignIn(token_failed, "13800138000", "other");
  EXPECT_EQ(token_failed.failures, 1);
  EXPECT_EQ(token_failed.code, 300);
  // Unlike a 300 from the login request, which is shown with a fixed text, a 300 from the token
  // request keeps the service's own wording.
  EXPECT_EQ(token_failed.message, u"账号未登录");
  EXPECT_EQ(manager_.GetState(), LoginManager::kFailed);
  EXPECT_EQ(agora_.logins + netease_.logins + zego_.logins, 0);
}

// The order comes from the configuration list, NetEase before Agora. ZEGO is not listed, so it is
// optional and waits until the forced vendors are done.
TEST_F(LoginManagerTest, ForcedVendorsLogInOneAfterTheOtherThenOptionalOnes) {
  requests_->forced = R"(["netease","agora"])";
  netease_.answer = FakeVendor::Answer::kSilent;
  agora_.answer = FakeVendor::Answer::kSilent;
  Outcome outcome;
  SignIn(outcome);
  EXPECT_EQ(netease_.logins, 1);
  EXPECT_EQ(agora_.logins, 0);
  // Releases NetEase's success; the manager starts Agora within this call, so the next line needs
  // no waiting.
  netease_.AnswerHeld();
  EXPECT_EQ(agora_.logins, 1);
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(zego_.logins, 0);
  EXPECT_EQ(manager_.GetState(), LoginManager::kSigningIn);
  // The last forced answer completes the sign-in and starts the optional vendor.
  agora_.AnswerHeld();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(zego_.logins, 1);
  EXPECT_EQ(manager_.GetState(), LoginManager::kSignedIn);
}

TEST_F(LoginManagerTest, SignInCompletesWithEveryVendorOnline) {
  requests_->forced = R"(["netease","agora"])";
  Outcome outcome;
  SignIn(outcome);
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.failures, 0);
  EXPECT_EQ(manager_.GetState(), LoginManager::kSignedIn);
  EXPECT_EQ(zego_.logins, 1);
  // The online set comes back in type order, not in the order of the logins, in which NetEase came
  // first.
  EXPECT_EQ(manager_.GetOnlineTypes(),
            (std::vector<ThirdPartyLoginType>{kLoginAgora, kLoginNetease, kLoginZego}));
  // 4242 is the uid the fake Agora client gives, so this shows it was copied into the account
  // data.
  EXPECT_EQ(GetLoginAccountInfo().GetAgoraUid(), 4242u);
  EXPECT_TRUE(manager_.GetFailedTypes().empty());
}

// Covers an empty list, text that is no JSON, an object, an unknown name, an element that is no
// string, and no text at all. A bad configuration must not block the sign-in.
TEST_F(LoginManagerTest, ForcedTextsThatForceNothingMakeEveryVendorOptional) {
  const char* texts[] = {"[]", "not json", "{}", R"(["skype"])", R"([7])", ""};
  for (const char* text : texts) {
    requests_->forced = text;
    netease_.answer = FakeVendor::Answer::kSilent;
    Outcome outcome;
    SignIn(outcome, "13800138000", text);
    EXPECT_EQ(outcome.successes, 1) << text;
    // The silent optional vendor is logged in but does not hold the sign-in up.
    EXPECT_EQ(netease_.logins, 1) << text;
    // Takes the vendors offline so that the next round logs them in anew; the counter is cleared
    // for the same reason.
    manager_.LogoutCurrentLogAccount();
    netease_.logins = 0;
  }
}

// Each sign-in classifies the vendors from its own configuration: a vendor forced by
// a failed attempt and no longer forced by the next one (same account and password)
// is logged in as an optional vendor rather than left out.
TEST_F(LoginManagerTest, RetryWithTheSameCredentialsClassifiesTheVendorsAnew) {
  requests_->forced = R"(["netease"])";
  netease_.answer = FakeVendor::Answer::kFail;
  Outcome failed;
  SignIn(failed);
  // NetEase was forced here, so its failure ended the attempt before any optional vendor had its
  // turn.
  ASSERT_EQ(failed.failures, 1);
  requests_->forced = "[]";
  netease_.answer = FakeVendor::Answer::kSucceed;
  Outcome again;
  SignIn(again);
  EXPECT_EQ(again.successes, 1);
  // One login as a forced vendor and one as an optional vendor.
  EXPECT_EQ(netease_.logins, 2);
  EXPECT_TRUE(netease_.online);
}

// Agora succeeds and NetEase then fails, so the manager has to undo a login that already worked.
TEST_F(LoginManagerTest, ForcedVendorFailureLeavesNothingHalfSigned) {
  requests_->forced = R"(["agora","netease"])";
  netease_.answer = FakeVendor::Answer::kFail;
  netease_.fail_code = 1;
  Outcome outcome;
  SignIn(outcome);
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.message, u"账号与密码不匹配");
  EXPECT_EQ(manager_.GetState(), LoginManager::kFailed);
  EXPECT_EQ(manager_.GetFailedTypes(), std::vector<ThirdPartyLoginType>{kLoginNetease});
  EXPECT_EQ(Reports(), (std::vector<std::pair<ThirdPartyLoginType, int>>{{kLoginNetease, 1}}));
  // Agora came online first and was logged out again; ZEGO was never started.
  EXPECT_FALSE(agora_.online);
  // The rollback uses the account-change logout, not the plain Logout that LogoutAllClients uses.
  EXPECT_EQ(agora_.account_change_logouts, 1);
  EXPECT_EQ(zego_.logins, 0);
  EXPECT_TRUE(manager_.GetOnlineTypes().empty());
}

// A silent fake is online but never gives its answer, so only the manager's own deadline can end
// this sign-in.
TEST_F(LoginManagerTest, ForcedVendorThatNeverAnswersTimesOut) {
  requests_->forced = R"(["agora"])";
  agora_.answer = FakeVendor::Answer::kSilent;
  Outcome outcome;
  SignIn(outcome);
  ASSERT_TRUE(Settle());
  // With the clock standing still no deadline falls due, however long the test really takes.
  EXPECT_EQ(outcome.failures, 0);
  clock_.Advance(LoginManager::kForcedVendorTimeoutUs);
  ASSERT_TRUE(WaitUntil([&outcome] { return outcome.failures == 1; }));
  EXPECT_EQ(outcome.code, VendorLoginCodes::kTimedOut);
  EXPECT_EQ(outcome.message, u"请求超时，请稍后再试...");
  // The fake went online when its login began, so being offline now proves that the manager logged
  // it out on the timeout.
  EXPECT_FALSE(agora_.online);
  EXPECT_EQ(Reports(), (std::vector<std::pair<ThirdPartyLoginType, int>>{{kLoginAgora, 4}}));
}

TEST_F(LoginManagerTest, TimeoutOfAnEarlierVendorDoesNotFailALaterOne) {
  requests_->forced = R"(["netease","agora"])";
  agora_.answer = FakeVendor::Answer::kSilent;
  Outcome outcome;
  SignIn(outcome);
  // NetEase answered at once; its deadline passes while Agora is still trying.
  clock_.Advance(LoginManager::kForcedVendorTimeoutUs - kSecondUs);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(outcome.failures, 0);
}

// Holds both login requests, so the first is still open when the second sign-in replaces it. Its
// late answer must then be dropped, whether it is a success or a failure.
TEST_F(LoginManagerTest, StaleReplyOfAnEarlierSignInChangesNothing) {
  requests_->login_reply.reset();
  Outcome first;
  Outcome second;
  SignIn(first, "13800138000", "pw");
  SignIn(second, "13900139000", "pw2");
  ASSERT_EQ(requests_->held_logins.size(), 2u);
  requests_->held_logins[0](0, u"");
  EXPECT_EQ(requests_->config_requests, 0);
  EXPECT_EQ(manager_.GetState(), LoginManager::kSigningIn);
  // Runs the same held callback a second time, now with a failure, which must not end the newer
  // sign-in either.
  requests_->held_logins[0](104, u"密码错误");
  EXPECT_EQ(manager_.GetState(), LoginManager::kSigningIn);
  requests_->held_logins[1](0, u"");
  EXPECT_EQ(second.successes, 1);
  // The replaced attempt ends silently: neither of its callbacks is run.
  EXPECT_EQ(first.successes + first.failures, 0);
  EXPECT_EQ(requests_->config_requests, 1);
}

// Signs in twice with the same account, so the vendors stay online between the two attempts.
TEST_F(LoginManagerTest, VendorOnlineAlreadyIsNeitherForcedNorOptionalAgain) {
  requests_->forced = R"(["netease"])";
  Outcome first;
  SignIn(first);
  ASSERT_EQ(netease_.logins, 1);
  Outcome again;
  SignIn(again);
  EXPECT_EQ(again.successes, 1);
  // The fake counts a login even when it is already online, so an unchanged count means the
  // manager did not call it at all.
  EXPECT_EQ(netease_.logins, 1);
  EXPECT_EQ(agora_.logins, 1);
}

// A changed account takes the old account's vendors offline before it logs them in again.
TEST_F(LoginManagerTest, NewAccountLogsTheVendorsOfTheOldOneOut) {
  Outcome first;
  SignIn(first);
  ASSERT_EQ(manager_.GetOnlineTypes().size(), 3u);
  Outcome second;
  SignIn(second, "13900139000", "pw2");
  EXPECT_EQ(agora_.account_change_logouts, 1);
  EXPECT_EQ(netease_.account_change_logouts, 1);
  EXPECT_EQ(second.successes, 1);
  EXPECT_EQ(requests_->login_args.back(), "13900139000|pw2|");
}

// NetEase is optional here, so its failure is remembered without failing the sign-in.
TEST_F(LoginManagerTest, EditingTheAccountLogsEveryOnlineVendorOutAndKeepsTheState) {
  netease_.answer = FakeVendor::Answer::kFail;
  Outcome outcome;
  SignIn(outcome);
  ASSERT_EQ(manager_.GetFailedTypes(), std::vector<ThirdPartyLoginType>{kLoginNetease});
  manager_.LogoutCurrentLogAccount();
  EXPECT_EQ(agora_.account_change_logouts, 1);
  EXPECT_EQ(zego_.account_change_logouts, 1);
  // NetEase never came online, so there is nothing to log out; it is only dropped from the failed
  // set.
  EXPECT_EQ(netease_.account_change_logouts, 0);
  EXPECT_TRUE(manager_.GetOnlineTypes().empty());
  EXPECT_TRUE(manager_.GetFailedTypes().empty());
  EXPECT_EQ(manager_.GetState(), LoginManager::kSignedIn);
}

// Follows one repetition through a failed login, a failed token request, a recovery and a last
// empty pass, after delays of 1, 1, 2 and 4 retry intervals.
TEST_F(LoginManagerTest, DroppedVendorIsRetriedAtGrowingIntervalsUntilBack) {
  Outcome outcome;
  SignIn(outcome);
  std::vector<int> logout_codes;
  std::mutex codes_lock;
  ObserverRemover remove = manager_.RegisterLogoutCallback(
      [&](int code, const std::u16string&, ThirdPartyLoginType type) {
        std::lock_guard<std::mutex> hold(codes_lock);
        // Packs code and type into one number: a network drop has code 6 and Agora is type 0,
        // which gives 60.
        logout_codes.push_back(code * 10 + type);
      });
  agora_.answer = FakeVendor::Answer::kFail;
  agora_.Drop(VendorLoginCodes::kNetwork);
  EXPECT_EQ(logout_codes, std::vector<int>{60});
  EXPECT_EQ(manager_.GetFailedTypes(), std::vector<ThirdPartyLoginType>{kLoginAgora});
  // A second drop while the retry runs schedules nothing more.
  agora_.Drop(VendorLoginCodes::kNetwork);
  const int tokens = requests_->TokenRequests();
  const int logins = agora_.logins;

  // PassAfter accepts exactly one token request, so a second repetition started by the second drop
  // would make it fail.
  ASSERT_TRUE(PassAfter(LoginManager::kRetryIntervalUs));
  ASSERT_TRUE(WaitUntil([&] { return agora_.logins == logins + 1; }));
  ASSERT_TRUE(Settle());

  // A token failure skips a pass.
  requests_->SetTokenReply(Reply{500, u"busy"});
  ASSERT_TRUE(PassAfter(LoginManager::kRetryIntervalUs));
  // Without tokens the pass does not try the vendor, yet it still counts towards the growing
  // interval.
  EXPECT_EQ(agora_.logins, logins + 1);

  requests_->SetTokenReply(Reply{});
  agora_.answer = FakeVendor::Answer::kSucceed;
  ASSERT_TRUE(PassAfter(2 * LoginManager::kRetryIntervalUs));
  ASSERT_TRUE(WaitUntil([&] { return agora_.online.load(); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(manager_.GetOnlineTypes().size(), 3u);
  // The next pass finds nothing failed and ends the repetition.
  ASSERT_TRUE(PassAfter(4 * LoginManager::kRetryIntervalUs));
  for (int pass = 0; pass < 3; ++pass) {
    clock_.Advance(LoginManager::kMaxRetryIntervalUs);
    ASSERT_TRUE(Settle());
  }
  // Four passes ran, each with one token request: vendor refused, tokens refused, vendor back,
  // nothing left to do. The three longest intervals after them added none.
  EXPECT_EQ(requests_->TokenRequests(), tokens + 4);
  remove();
}

// Every pass fetches fresh tokens for the account: while a vendor stays failed the
// passes come at doubling intervals, up to the longest.
TEST_F(LoginManagerTest, RetriesBackOffToTheLongestInterval) {
  Outcome outcome;
  SignIn(outcome);
  agora_.answer = FakeVendor::Answer::kFail;
  agora_.Drop(VendorLoginCodes::kNetwork);
  const int64_t step = LoginManager::kRetryIntervalUs;
  // The first interval comes twice and then doubles; after eight steps the delay reaches the cap
  // and stays there.
  for (const int64_t delay :
       {step, step, 2 * step, 4 * step, 8 * step, LoginManager::kMaxRetryIntervalUs,
        LoginManager::kMaxRetryIntervalUs}) {
    SCOPED_TRACE(delay);
    ASSERT_TRUE(PassAfter(delay));
  }
  // Back online, the repetition ends; the next drop starts at the first interval again.
  agora_.answer = FakeVendor::Answer::kSucceed;
  ASSERT_TRUE(PassAfter(LoginManager::kMaxRetryIntervalUs));
  // This pass finds nothing failed and ends the repetition. It must run before the next drop,
  // which would otherwise join the old repetition with its long delay.
  ASSERT_TRUE(PassAfter(LoginManager::kMaxRetryIntervalUs));
  agora_.answer = FakeVendor::Answer::kFail;
  agora_.Drop(VendorLoginCodes::kNetwork);
  ASSERT_TRUE(PassAfter(step));
  ASSERT_TRUE(PassAfter(step));
}

// The IM layer's own re-login ends at a refused token (one that newer ones replaced,
// or that outlived its day): a fresh token is fetched at once and the IM account
// logged in with it, again at growing intervals while it is refused.
TEST_F(LoginManagerTest, ARefusedImTokenIsRenewedAtOnceThenWithBackOff) {
  Outcome outcome;
  SignIn(outcome);
  std::vector<int> told;
  std::mutex told_lock;
  ObserverRemover remove = manager_.RegisterLoginResultCallback(
      [&](int code, const std::u16string&, ThirdPartyLoginType type) {
        std::lock_guard<std::mutex> hold(told_lock);
        // Packs code and type into one number; NetEase is type 1, so a refused password gives 11
        // and a success gives 1.
        told.push_back(code * 10 + type);
      });
  const int tokens = requests_->TokenRequests();
  const int logins = netease_.logins;
  netease_.answer = FakeVendor::Answer::kFail;
  netease_.Report(VendorLoginCodes::kPasswordMismatch);
  // The clock has not moved since the report, so this login comes from the renewal made at once.
  ASSERT_TRUE(WaitUntil([&] { return netease_.logins == logins + 1; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(requests_->TokenRequests(), tokens + 1);
  EXPECT_EQ(manager_.GetFailedTypes(), std::vector<ThirdPartyLoginType>{kLoginNetease});
  // The immediate renewal takes the place of the first delayed pass, so the waits are one interval
  // and then two.
  ASSERT_TRUE(PassAfter(LoginManager::kRetryIntervalUs));
  EXPECT_EQ(netease_.logins, logins + 2);
  netease_.answer = FakeVendor::Answer::kSucceed;
  ASSERT_TRUE(PassAfter(2 * LoginManager::kRetryIntervalUs));
  EXPECT_TRUE(netease_.online);
  EXPECT_EQ(manager_.GetOnlineTypes().size(), 3u);
  EXPECT_TRUE(manager_.GetFailedTypes().empty());
  {
    std::lock_guard<std::mutex> hold(told_lock);
    // The vendor's own report, the refused immediate renewal and the refused first retry give 11
    // each; the login that works gives 1.
    EXPECT_EQ(told, (std::vector<int>{11, 11, 11, 1}));
  }
  remove();
}

// The token request itself answers that the account is no longer signed in. Unlike a busy service,
// which costs one pass, this ends the renewals.
TEST_F(LoginManagerTest, ARefusedImTokenAfterTheSignInEndedIsNotTriedAgain) {
  Outcome outcome;
  SignIn(outcome);
  requests_->SetTokenReply(Reply{LoginManager::kNotSignedInCode, u"账号未登录，请重新登录"});
  const int tokens = requests_->TokenRequests();
  const int logins = netease_.logins;
  netease_.answer = FakeVendor::Answer::kFail;
  netease_.Report(VendorLoginCodes::kPasswordMismatch);
  ASSERT_TRUE(WaitUntil([&] { return requests_->TokenRequests() == tokens + 1; }));
  // Even three of the longest intervals must bring no further token request.
  for (int pass = 0; pass < 3; ++pass) {
    clock_.Advance(LoginManager::kMaxRetryIntervalUs);
    ASSERT_TRUE(Settle());
  }
  EXPECT_EQ(requests_->TokenRequests(), tokens + 1);
  EXPECT_EQ(netease_.logins, logins);
}

// Agora is kicked out by another device and NetEase loses its network. Observers hear of both, but
// neither vendor enters the failed set; only for Agora does a network drop start retries.
TEST_F(LoginManagerTest, KickOutAndImLogoutsAreToldButNotRetried) {
  Outcome outcome;
  SignIn(outcome);
  int told = 0;
  ObserverRemover remove = manager_.RegisterLogoutCallback(
      [&told](int, const std::u16string&, ThirdPartyLoginType) { ++told; });
  agora_.Drop(VendorLoginCodes::kOtherDevice);
  netease_.Drop(VendorLoginCodes::kNetwork);
  EXPECT_EQ(told, 2);
  EXPECT_TRUE(manager_.GetFailedTypes().empty());
  const int tokens = requests_->TokenRequests();
  clock_.Advance(LoginManager::kRetryIntervalUs);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(requests_->TokenRequests(), tokens);
  remove();
}

TEST_F(LoginManagerTest, LogoutAllClientsLeavesEveryVendorOfflineAndIgnoresLaterEvents) {
  Outcome outcome;
  SignIn(outcome);
  agora_.Drop(VendorLoginCodes::kNetwork);
  int told = 0;
  ObserverRemover remove_logout = manager_.RegisterLogoutCallback(
      [&told](int, const std::u16string&, ThirdPartyLoginType) { ++told; });
  manager_.LogoutAllClients();
  // The path is the one the fixture set under api_logout.
  EXPECT_EQ(requests_->logouts, std::vector<std::string>{"/scholar/logout"});
  EXPECT_EQ(netease_.logouts, 1);
  EXPECT_FALSE(netease_.online);
  // A drop that arrives after the logout must not reach the observers, which is why told stays 0.
  netease_.Drop(VendorLoginCodes::kNetwork);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(manager_.GetState(), LoginManager::kLoggingOut);
  // The retry that the drop started does not log Agora in again.
  const int logins = agora_.logins;
  for (int pass = 0; pass < 2; ++pass) {
    clock_.Advance(LoginManager::kRetryIntervalUs);
    ASSERT_TRUE(Settle());
  }
  EXPECT_EQ(agora_.logins, logins);
  EXPECT_TRUE(manager_.GetOnlineTypes().empty());
  remove_logout();
}

// A vendor reports on its own thread, so a manager can go while one of its events
// is being handled: it waits for that event and hears none after.
TEST_F(LoginManagerTest, AManagerGoingWaitsForAVendorEventItIsHandling) {
  // Uses a manager of its own, because the fixture's cannot be destroyed in the middle of a test.
  auto manager = std::make_unique<LoginManager>(requests_);
  manager->LoginByPasswd("13800138000", "pw", nullptr, nullptr, "1");
  ThreadHold hold;
  hold.Arm();
  std::atomic<bool> gone{false};
  std::atomic<bool> handled_after_going{false};
  // Gives the manager's destruction time to end while the event is still inside it.
  ObserverRemover remove =
      manager->RegisterLogoutCallback([&](int, const std::u16string&, ThirdPartyLoginType) {
        hold.Pass();
        // Waits inside the event to see whether the destruction ends too early. If the destructor
        // waits as it must, gone stays false for the full 200 milliseconds and the result is
        // false.
        handled_after_going =
            WaitUntil([&gone] { return gone.load(); }, std::chrono::milliseconds(200));
      });
  std::thread vendor([this] { agora_.Drop(VendorLoginCodes::kNetwork); });
  std::thread going;
  ASSERT_TRUE(hold.ActWhileHeld([&] {
    // Destruction gets its own thread because reset() blocks until the event has been handled; run
    // directly here, it would keep this action from ending.
    going = std::thread([&] {
      manager.reset();
      gone = true;
    });
  }));
  going.join();
  vendor.join();
  EXPECT_FALSE(handled_after_going);
  // Nothing of the destroyed manager may be called by this event.
  netease_.Drop(VendorLoginCodes::kNetwork);
  // Runs after the manager is gone, so a remover must not need the manager to be alive.
  remove();
}

// Asks for new tokens first and touches the vendor only when they arrive.
TEST_F(LoginManagerTest, LoginByTypeFailsWithTheTokenReplyOrLogsTheVendorInAgain) {
  Outcome outcome;
  SignIn(outcome);
  requests_->SetTokenReply(Reply{500, u"busy"});
  Outcome failed;
  manager_.LoginByType(
      kLoginAgora, [&failed](int, const std::u16string&) { ++failed.successes; },
      [&failed](int code, const std::u16string& message) {
        ++failed.failures;
        failed.code = code;
        failed.message = message;
      });
  EXPECT_EQ(failed.failures, 1);
  EXPECT_EQ(failed.code, 500);
  EXPECT_EQ(failed.message, u"busy");
  // A token failure comes before any change to the vendor, so Agora still counts as online.
  EXPECT_EQ(manager_.GetOnlineTypes().size(), 3u);

  requests_->SetTokenReply(Reply{});
  Outcome again;
  manager_.LoginByType(
      kLoginAgora, [&again](int, const std::u16string&) { ++again.successes; }, nullptr);
  EXPECT_EQ(again.successes, 1);
  // Already online: answered at once, no observer told, so it stays out of the set.
  EXPECT_EQ(manager_.GetOnlineTypes(),
            (std::vector<ThirdPartyLoginType>{kLoginNetease, kLoginZego}));
}

}  // namespace
