/*
 * Runs complete sign-ins through LoginManager against the test service and its hub: password, SMS
 * code, password reset, saved account, refusals and late replies. SignInTest installs two fake
 * vendors and one that really talks to the hub, ImSdkSignInTest puts the IM SDK in the NetEase
 * slot, and EveryVendorSignInTest uses the clients the program installs at start-up. A sign-in
 * first asks the service, then hands accounts and tokens to the vendors, and reports its end to an
 * Outcome. Vendor slots, account data and API tokens are process-wide, so the fixtures set them up
 * and clear the slots afterwards.
 */
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include "e2e_environment.h"
#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/log_common.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "login/api/api_login.h"
#include "login/login_account_info.h"
#include "login/login_start_up.h"
#include "login/login_manager.h"
#include "login/netease_login.h"
#include "login/nim_login_port_adapter.h"
#include "login/saved_account.h"
#include "login/service_login_requests.h"
#include "login/third_party_logins.h"
#include "login/verify_code.h"
#include "platform/agora_signal/i_agora_api.h"
#include "platform/hub_link/hub_link.h"
#include "platform/nim/nim_callback_poster.h"
#include "platform/nim/nim_client.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/rtc_start_up.h"
#include "rtc/zego_bridge_manager.h"
#include "service/api_error_callback.h"
#include "service/api_settings.h"
#include "service/current_user_info.h"
#include "tests/foundation/scoped_data_home.h"
#include "tests/login/fake_vendor.h"
#include "tests/login/memory_secret_store.h"
#include "ui_kit/cef_data_cache.h"
#include "tests/support/demo_data.h"

namespace {

constexpr char kSecondMobile[] = "13900139000";
constexpr char kSmsDemoCode[] = "246810";
constexpr char kSignInPath[] = "/api/member/external/teacher/signin";
constexpr char kSignallingAppId[] = "sig-app";
// VerifyCode takes the captcha result as JSON text; the SMS test finds the challenge and the id
// again as the request headers gt-challenge and gt-id.
constexpr char kPassedCaptcha[] =
    R"({"geetest_challenge":"ch","geetest_validate":"va","geetest_seccode":"se","gt-id":"7"})";

std::string HubUrl() { return "wss://localhost:" + std::to_string(Service().port()) + "/hub"; }

// The IM vendor played against the hub: it logs in with the account and token the
// sign-in handed it, so a token the hub does not take fails the sign-in.
class HubImVendor : public BaseThirdPartyLogin {
public:
  // Answers at once when already online. Otherwise it keeps both callbacks, replaces any earlier
  // link and sends a login frame; the result comes later through OnFrame, which calls just one of
  // the two.
  void Login(LoginResultCallback on_success, LoginResultCallback on_failure) override {
    if (online_) {
      if (on_success) {
        on_success(0, u"");
      }
      return;
    }
    {
      // This lock ends before Close, which takes the same mutex; std::mutex is not recursive, so
      // holding it across the call would deadlock.
      std::lock_guard<std::mutex> hold(lock_);
      on_success_ = std::move(on_success);
      on_failure_ = std::move(on_failure);
    }
    Close();
    hub::HubLinkOptions options;
    options.url = HubUrl();
    options.ca_file = Service().caFile();
    Json::Value login;
    login["v"] = 1;
    login["type"] = "login";
    login["seq"] = 1;
    login["account"] = GetAccount();
    // One extra character makes the token differ from the issued one, so the hub refuses it.
    login["token"] = spoil_token ? GetToken() + "x" : GetToken();
    // Held until the frame is sent, so a Close on another thread cannot take link_ away between
    // Open and Send.
    std::lock_guard<std::mutex> hold(lock_);
    link_ = hub::HubLink::Open(
        options, [this](const std::string& frame) { OnFrame(frame); }, [](int) {});
    link_->Send(Json::writeString(Json::StreamWriterBuilder(), login));
  }
  void Logout() override { Close(); }
  void LogoutForAccountChange() override { Close(); }
  ThirdPartyLoginType GetLoginType() const override { return kLoginNetease; }
  bool IsLogin() override { return online_; }
  // The link's frame callback uses this object, so the link is closed before the members are
  // destroyed.
  ~HubImVendor() override { Close(); }

  // Logs in with a token the service never issued.
  std::atomic<bool> spoil_token{false};

private:
  // Handles one frame from the hub. Text that does not parse and frames other than login_result
  // are ignored; a result sets the online state and passes on the matching callback.
  void OnFrame(const std::string& text) {
    Json::Value frame;
    if (!ParseJson(text, &frame) || frame["type"].asString() != "login_result") {
      return;
    }
    const int code = frame["code"].asInt();
    online_ = code == 200;
    LoginResultCallback answer;
    {
      // Both callbacks are taken out together, so one login is answered at most once. A second
      // login_result finds them empty and the posted task does nothing.
      std::lock_guard<std::mutex> hold(lock_);
      answer = online_ ? on_success_ : on_failure_;
      on_success_ = nullptr;
      on_failure_ = nullptr;
    }
    // Vendor answers arrive on the UI-helper thread.
    PostTask(kThreadUiHelper, [answer, code]() {
      if (answer) {
        // The hub's 200 becomes the vendor code 0 and every other code becomes 1, which is why the
        // refusal test expects the report {kLoginNetease, 1}.
        answer(code == 200 ? 0 : 1, code == 200 ? u"" : u"账号与密码不匹配");
      }
    });
  }
  // Moves the link out under the lock but closes it after releasing the lock, so a frame handler
  // waiting for the mutex is not held up by the closing. Calling it again finds no link and only
  // clears the online state.
  void Close() {
    std::unique_ptr<hub::HubLink> link;
    {
      std::lock_guard<std::mutex> hold(lock_);
      link = std::move(link_);
    }
    if (link) {
      link->Close();
    }
    online_ = false;
  }

  std::mutex lock_;
  std::unique_ptr<hub::HubLink> link_;
  // Atomic because IsLogin and Login read it without taking lock_.
  std::atomic<bool> online_{false};
  LoginResultCallback on_success_;
  LoginResultCallback on_failure_;
};

// Collects the answers of one sign-in. The callbacks it hands out point back to it, so it must
// outlive the request. The code starts at -100, which tells "no answer yet" from a real code, and
// a later answer overwrites an earlier one while the counters show how many came.
struct Outcome {
  std::mutex lock;
  int successes = 0;
  int failures = 0;
  int code = -100;
  std::u16string message;

  LoginResultCallback Success() {
    return [this](int code_in, const std::u16string& message_in) {
      std::lock_guard<std::mutex> hold(lock);
      ++successes;
      code = code_in;
      message = message_in;
    };
  }
  LoginResultCallback Failure() {
    return [this](int code_in, const std::u16string& message_in) {
      std::lock_guard<std::mutex> hold(lock);
      ++failures;
      code = code_in;
      message = message_in;
    };
  }
  // Waits for an answer of either kind and gives false if none arrives, so tests assert it before
  // they look at the counts.
  bool Ended() {
    return WaitUntil([this] {
      std::lock_guard<std::mutex> hold(lock);
      return successes + failures > 0;
    });
  }
};

// Common setup for the sign-in tests. Secrets go to a store in memory and cached data to a
// temporary folder, so a run leaves the user's own data alone. The service is reset for each test,
// which also undoes a password changed by an earlier one.
class SignInTest : public ::testing::Test {
protected:
  SignInTest() {
    cache_->SetDataDir(cache_dir_.path().toStdU16String() + u"/");
    cache_->SetSecretStore(store_);
    SetSavedAccountSecretStore(store_);
    // The slots keep plain pointers to members of this fixture; the destructor must clear them
    // before those members are gone.
    InstallThirdPartyLogin(kLoginAgora, &agora_);
    InstallThirdPartyLogin(kLoginNetease, &netease_);
    InstallThirdPartyLogin(kLoginZego, &zego_);
    manager_.SetApiPaths({{"api_login", "/member/external/teacher/signin"},
                          {"api_logout", "/scholar/logout"},
                          {"api_client_config", "/client-config/common"},
                          {"api_get_token", "/v3/common/ext-login-tokens"}});
    // Vendor failures are dropped by default; the refusal test installs a reporter that records
    // them.
    manager_.SetFailureReporter([](ThirdPartyLoginType, int) {});
    Control().Post("/_control/reset", "{}");
    // Sent after the reset so that the reset cannot undo it. The text field is itself a JSON array
    // written as a string, hence the escaped quotes. ZEGO is not in this list, yet a successful
    // sign-in still brings it online.
    Control().Post("/_control/login/force", R"({"text": "[\"netease\",\"agora\"]"})");
  }
  ~SignInTest() override {
    // Logging out comes first, while the vendors are still installed and can be reached.
    manager_.LogoutAllClients();
    // Covers all vendor types, so clients installed by a derived fixture are removed from the
    // slots too.
    for (int type = 0; type < kThirdPartyLoginTypeCount; ++type) {
      InstallThirdPartyLogin(static_cast<ThirdPartyLoginType>(type), nullptr);
    }
    SetSavedAccountSecretStore(nullptr);
  }

  // Asks the service anew on each call, so it can be used inside WaitUntil to follow a changing
  // state.
  static Json::Value ControlJson(const std::string& path) {
    Json::Value value;
    ParseJson(Control().Get(path), &value);
    return value;
  }
  static bool HubHasOnline(const std::string& account) {
    // In this state the accounts are the member names of the online object; the signalling state
    // below lists them as values, which is why that one needs a loop.
    return ControlJson("/_control/hub/state")["online"].isMember(account);
  }
  static bool SignallingHasOnline(const std::string& account) {
    const Json::Value state = ControlJson("/_control/hub/sig/state");
    for (const Json::Value& online : state["online"]) {
      if (online.asString() == account) {
        return true;
      }
    }
    return false;
  }
  // Asks for an SMS code for the number after a passed captcha; true when sent.
  static bool RequestSmsCode(const std::string& mobile) {
    // The captcha result is stored first, because GetVerifyCode does not take it as an argument.
    VerifyCode::GetInstance()->SetGeetestParam(kPassedCaptcha);
    Awaited<int> sent;
    VerifyCode::GetInstance()->GetVerifyCode(
        CApiLogin::kVerifyCodePath, mobile, "1",
        [sent](int code, const std::u16string&, const std::string&) { sent.Set(code); });
    // A timeout counts as -1 and so as not sent.
    return sent.Wait().value_or(-1) == 0;
  }

  // One store serves both the data cache and the saved account.
  std::shared_ptr<MemorySecretStore> store_ = std::make_shared<MemorySecretStore>();
  QTemporaryDir cache_dir_;
  CefDataCache* cache_ = CefDataCache::GetInstance();
  ScopedDataHome home_;
  FakeVendor agora_{kLoginAgora};
  HubImVendor netease_;
  FakeVendor zego_{kLoginZego};
  // Declared last and therefore destroyed first, while the vendors and the cache folder still
  // exist.
  LoginManager manager_{std::make_shared<ServiceLoginRequests>()};
};

TEST_F(SignInTest, PasswordSignInBringsEveryVendorOnlineAndLogoutTakesThemOff) {
  Outcome outcome;
  manager_.LoginByPasswd(kDemoTeacherMobile, kDemoTeacherPassword, outcome.Success(),
                         outcome.Failure(), "1");
  ASSERT_TRUE(outcome.Ended());
  EXPECT_EQ(outcome.successes, 1) << outcome.code;
  EXPECT_EQ(CurrentUserInfo::GetInstance().GetUserId(), "10001");
  EXPECT_EQ(CurrentUserInfo::GetInstance().GetName(), u"王老师");
  EXPECT_TRUE(CurrentUserInfo::GetInstance().GetIsCompleted());
  EXPECT_EQ(GetLoginAccountInfo().GetMobile(), kDemoTeacherMobile);
  EXPECT_EQ(GetLoginAccountInfo().GetPassword(), kDemoTeacherPassword);
  EXPECT_EQ(GetLoginAccountInfo().GetAccid(), "t_wang_demos");
  EXPECT_EQ(agora_.GetAccount(), "t_wang_demos");
  // ZEGO receives the account name in place of a token of its own.
  EXPECT_EQ(zego_.GetToken(), "t_wang_demos");
  EXPECT_EQ(cache_->GetValue("token"), ApiSettings::GetToken());
  EXPECT_TRUE(HubHasOnline("t_wang_demos"));
  // Polled rather than read once, since success need not wait for a vendor outside the forced
  // list.
  ASSERT_TRUE(WaitUntil([this] { return manager_.GetOnlineTypes().size() == 3u; }));

  // The new session's credentials open the teacher's own pages.
  Outcome info;
  CApiLogin::ApiGetSimpleInfo(CApiLogin::kSimpleInfoPath, info.Success());
  ASSERT_TRUE(info.Ended());
  EXPECT_EQ(info.successes, 1);
  // The grade name shows that the reply's data was taken over, not just that the call was
  // answered.
  EXPECT_EQ(CurrentUserInfo::GetInstance().GetGradeName(), u"初一");

  manager_.LogoutAllClients();
  // The hub notices the closed link a little later, so its state is polled; the vendors' own state
  // below is read directly.
  EXPECT_TRUE(WaitUntil([] { return !HubHasOnline("t_wang_demos"); }));
  EXPECT_TRUE(WaitUntil([] { return ControlJson("/_control/login/state")["sessions"].empty(); }));
  EXPECT_FALSE(agora_.IsLogin());
  EXPECT_FALSE(netease_.IsLogin());
}

TEST_F(SignInTest, SignInWritesNoSecretToTheLog) {
  // Log lines may come from several threads, so the collected text needs its own lock.
  std::mutex lines_lock;
  std::u16string lines;
  ObserverRemover remove =
      LogCommon::GetInstance().Impl().AddSink([&](int, const std::u16string& line) {
        std::lock_guard<std::mutex> hold(lines_lock);
        lines += line;
      });
  Outcome outcome;
  manager_.LoginByPasswd(kDemoTeacherMobile, kDemoTeacherPassword, outcome.Success(),
                         outcome.Failure(), "1");
  ASSERT_TRUE(outcome.Ended());
  ASSERT_EQ(outcome.successes, 1);
  manager_.LogoutAllClients();
  // The sink refers to the two locals above, so it is taken off before the text is examined.
  remove();
  std::lock_guard<std::mutex> hold(lines_lock);
  // Shows that the sink did catch the sign-in; with an empty log the search for secrets would pass
  // without proving anything.
  EXPECT_NE(lines.find(u"LoginManager::LoginByPasswd."), std::u16string::npos);
  const std::string secrets[] = {kDemoTeacherPassword, ApiSettings::GetToken(),
                                 ApiSettings::GetAuth(), netease_.GetToken(), agora_.GetToken()};
  for (const std::string& secret : secrets) {
    // An empty string is found at position 0 of any text, so an unset secret must stop the test
    // here with a clear cause. The tokens are still held after the logout, which lets them be read
    // at this point.
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(lines.find(UTF8ToUTF16(secret)), std::u16string::npos) << secret;
  }
}

TEST_F(SignInTest, WrongPasswordShowsItsMessageAndLeavesNoVendorOnline) {
  Outcome outcome;
  manager_.LoginByPasswd(kDemoTeacherMobile, "not-the-password", outcome.Success(),
                         outcome.Failure(), "1");
  ASSERT_TRUE(outcome.Ended());
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.code, 104);
  EXPECT_EQ(outcome.message, u"账号与密码不匹配");
  // A refused sign-in ends in its own state, so a caller can tell it from one that was never
  // started.
  EXPECT_EQ(manager_.GetState(), LoginManager::kFailed);
  EXPECT_TRUE(manager_.GetOnlineTypes().empty());
  EXPECT_FALSE(HubHasOnline("t_wang_demos"));
}

TEST_F(SignInTest, SignInReplyWithoutItsFieldsEndsWithTheServiceMessage) {
  Json::Value empty;
  empty["code"] = 0;
  // The reply reports success but carries an empty data object, so the failure must come from
  // checking its fields and not from its code.
  empty["data"] = Json::Value(Json::objectValue);
  ASSERT_TRUE(Control().Misbehave(kSignInPath, "code", 1, empty));
  Outcome outcome;
  manager_.LoginByPasswd(kDemoTeacherMobile, kDemoTeacherPassword, outcome.Success(),
                         outcome.Failure(), "1");
  ASSERT_TRUE(outcome.Ended());
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.code, 300);
  EXPECT_EQ(outcome.message, u"账号未登录，请重新登录");
  EXPECT_TRUE(manager_.GetOnlineTypes().empty());
  // The fakes count login attempts, so 0 means that no vendor was even asked, which is stronger
  // than being offline.
  EXPECT_EQ(agora_.logins + zego_.logins, 0);
}

TEST_F(SignInTest, VendorRefusalFailsTheSignInAndIsReported) {
  std::vector<std::pair<ThirdPartyLoginType, int>> reports;
  std::mutex reports_lock;
  manager_.SetFailureReporter([&](ThirdPartyLoginType type, int code) {
    std::lock_guard<std::mutex> hold(reports_lock);
    reports.emplace_back(type, code);
  });
  // Agora is put first here, the reverse of the fixture's order, so that it is already online when
  // NetEase is refused and has to be taken off again.
  Control().Post("/_control/login/force", R"({"text": "[\"agora\",\"netease\"]"})");
  netease_.spoil_token = true;
  Outcome outcome;
  manager_.LoginByPasswd(kDemoTeacherMobile, kDemoTeacherPassword, outcome.Success(),
                         outcome.Failure(), "1");
  ASSERT_TRUE(outcome.Ended());
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.message, u"账号与密码不匹配");
  EXPECT_EQ(manager_.GetFailedTypes(), std::vector<ThirdPartyLoginType>{kLoginNetease});
  // Agora was online before NetEase failed; it is offline again.
  EXPECT_FALSE(agora_.IsLogin());
  // ZEGO is outside the forced list and was not tried, so the failure ended the sign-in before its
  // turn.
  EXPECT_EQ(zego_.logins, 0);
  std::lock_guard<std::mutex> hold(reports_lock);
  EXPECT_EQ(reports, (std::vector<std::pair<ThirdPartyLoginType, int>>{{kLoginNetease, 1}}));
}

TEST_F(SignInTest, SmsSignInNeedsTheCodeSentAfterTheCaptcha) {
  Outcome early;
  // No code has been requested since the reset, and the service answers this with the "expired"
  // message rather than with "wrong code".
  manager_.LoginByCode(kSecondMobile, kSmsDemoCode, early.Success(), early.Failure(), "");
  ASSERT_TRUE(early.Ended());
  EXPECT_EQ(early.code, 106);
  EXPECT_EQ(early.message, u"验证码已过期，请重新获取");

  VerifyCode::GetInstance()->SetGeetestParam(kPassedCaptcha);
  Awaited<int> sent;
  VerifyCode::GetInstance()->GetVerifyCode(
      CApiLogin::kVerifyCodePath, kSecondMobile, "1",
      [sent](int code, const std::u16string&, const std::string& type) {
        // The callback also names the type of request it answers; a type other than "1" becomes
        // -100 and fails the check.
        sent.Set(type == "1" ? code : -100);
      });
  ASSERT_EQ(sent.Wait().value_or(-1), 0);
  // The service's record was emptied by the fixture's reset, so entry 0 is the request made just
  // above.
  const Json::Value request = ControlJson("/_control/login/state")["code_requests"][0];
  EXPECT_EQ(request["countryId"].asString(), "");
  EXPECT_EQ(request["headers"]["gt-challenge"].asString(), "ch");
  EXPECT_EQ(request["headers"]["gt-id"].asString(), "7");

  Outcome wrong;
  // A wrong guess does not use up the code: the right one is accepted directly afterwards without
  // a new request.
  manager_.LoginByCode(kSecondMobile, "111111", wrong.Success(), wrong.Failure(), "");
  ASSERT_TRUE(wrong.Ended());
  EXPECT_EQ(wrong.code, 105);
  EXPECT_EQ(wrong.message, u"验证码错误，请重新输入");

  Outcome outcome;
  manager_.LoginByCode(kSecondMobile, kSmsDemoCode, outcome.Success(), outcome.Failure(), "");
  ASSERT_TRUE(outcome.Ended());
  EXPECT_EQ(outcome.successes, 1) << outcome.code;
  EXPECT_EQ(CurrentUserInfo::GetInstance().GetUserId(), "10002");
  EXPECT_FALSE(CurrentUserInfo::GetInstance().GetIsCompleted());
  // A sign-in by code has no password to remember, so the stored one must be empty and not left
  // over from another account.
  EXPECT_EQ(GetLoginAccountInfo().GetPassword(), "");
  EXPECT_EQ(GetLoginAccountInfo().GetAccid(), "t_li_demo");
  EXPECT_TRUE(HubHasOnline("t_li_demo"));
}

TEST_F(SignInTest, PasswordResetThroughTheCodeHostOpensTheNewPassword) {
  // Sends the code and reset requests to an explicit host. The setting is static, so it is emptied
  // again below before the ordinary sign-ins.
  CApiLogin::SetCodeHost(Service().origin() + "/api");
  // An empty captcha object is enough for this request of type "2".
  VerifyCode::GetInstance()->SetGeetestParam("{}");
  Awaited<int> sent;
  VerifyCode::GetInstance()->GetVerifyCode(
      CApiLogin::kVerifyCodePath, kDemoTeacherMobile, "2",
      [sent](int code, const std::u16string&, const std::string&) { sent.Set(code); });
  ASSERT_EQ(sent.Wait().value_or(-1), 0);
  Outcome reset;
  CApiLogin::ApiResetPassword(CApiLogin::kResetPasswordPath, kDemoTeacherMobile, "new-secret",
                              kSmsDemoCode, reset.Success());
  ASSERT_TRUE(reset.Ended());
  CApiLogin::SetCodeHost("");
  // The reset call takes a single callback, so the code is what tells whether it worked.
  EXPECT_EQ(reset.code, 0);

  Outcome old_password;
  manager_.LoginByPasswd(kDemoTeacherMobile, kDemoTeacherPassword, old_password.Success(),
                         old_password.Failure(), "1");
  ASSERT_TRUE(old_password.Ended());
  // The old password must be refused as well; accepting the new one alone would not prove that it
  // was replaced.
  EXPECT_EQ(old_password.code, 104);
  Outcome outcome;
  manager_.LoginByPasswd(kDemoTeacherMobile, "new-secret", outcome.Success(), outcome.Failure(),
                         "1");
  ASSERT_TRUE(outcome.Ended());
  EXPECT_EQ(outcome.successes, 1);
}

TEST_F(SignInTest, CaptchaValueWithALineBreakIsNeverSent) {
  // In a raw string the \r\n stays as JSON escapes, and only the JSON parser turns it into a real
  // line break. The value would then add a header line of its own to the request.
  VerifyCode::GetInstance()->SetGeetestParam(R"({"geetest_challenge":"ch\r\nX-Evil: 1"})");
  Awaited<int> sent;
  VerifyCode::GetInstance()->GetVerifyCode(
      CApiLogin::kVerifyCodePath, kSecondMobile, "2",
      [sent](int code, const std::u16string&, const std::string&) { sent.Set(code); });
  // A timeout would give 0 here, so -1 can only come from the callback: the caller is told about
  // the refusal.
  EXPECT_EQ(sent.Wait().value_or(0), -1);
  EXPECT_EQ(ControlJson("/_control/login/state")["code_requests"].size(), 0u);
}

TEST_F(SignInTest, StaleReplyOfAnEarlierSignInChangesNothing) {
  // The first teacher's reply arrives only after the second teacher is signed in.
  Json::Value delay;
  delay["delay_ms"] = 1500;
  ASSERT_TRUE(Control().Misbehave(kSignInPath, "delay", 1, delay));
  // Counts sign-in replies as they reach the API layer, recognised by their user_info member,
  // including one that LoginManager then discards.
  std::atomic<int> sign_in_replies{0};
  ObserverRemover count =
      ApiErrorCallback::GetInstance().AddHandler(0, [&sign_in_replies](const ApiResult& result) {
        if (result.data.isObject() && result.data.isMember("user_info")) {
          ++sign_in_replies;
        }
      });
  Outcome first;
  const int served = Control().ServedUnder(kSignInPath);
  manager_.LoginByPasswd(kDemoTeacherMobile, kDemoTeacherPassword, first.Success(), first.Failure(),
                         "1");
  // The delay applies to one request only. Waiting until the service has the first one makes sure
  // that it takes the delay and not the second sign-in.
  ASSERT_TRUE(WaitUntil([served] { return Control().ServedUnder(kSignInPath) > served; }));
  Control().Post("/_control/login/force", R"({"text": "[]"})");
  Outcome second;
  manager_.LoginByPasswd(kSecondMobile, "vexa-demo-2", second.Success(), second.Failure(), "1");
  ASSERT_TRUE(second.Ended());
  EXPECT_EQ(second.successes, 1);
  // Kept before the late reply arrives, so a token overwritten by it would be noticed.
  const std::string token = ApiSettings::GetToken();
  // Both replies must have come in before the checks below; otherwise they could pass merely
  // because the first was still on its way.
  ASSERT_TRUE(WaitUntil([&sign_in_replies] { return sign_in_replies == 2; }));
  count();
  // A sign-in replaced by a newer one ends silently: neither of its callbacks is called.
  EXPECT_EQ(first.successes + first.failures, 0);
  EXPECT_EQ(CurrentUserInfo::GetInstance().GetUserId(), "10002");
  EXPECT_EQ(GetLoginAccountInfo().GetMobile(), kSecondMobile);
  EXPECT_EQ(ApiSettings::GetToken(), token);
  EXPECT_EQ(manager_.GetState(), LoginManager::kSignedIn);
}

TEST_F(SignInTest, SavedAccountRoundTripKeepsThePasswordOutOfTheFile) {
  Json::Value saved;
  SaveAccount(saved, SavedAccount{kDemoTeacherMobile, kDemoTeacherPassword});
  std::string file;
  ASSERT_TRUE(ReadFileToString(GetSavedAccountFilePath(), file));
  EXPECT_EQ(file.find(kDemoTeacherPassword), std::string::npos);
  Json::Value root;
  // Loaded into a new object instead of the one just saved, so the values must come from the file
  // and the secret store.
  LoadSavedAccount(root);
  std::string account;
  std::string pwd;
  GetSavedAccount(root, account, pwd);
  EXPECT_EQ(account, kDemoTeacherMobile);
  EXPECT_EQ(pwd, kDemoTeacherPassword);

  Outcome outcome;
  manager_.LoginByPasswd(account, pwd, outcome.Success(), outcome.Failure(), "1");
  ASSERT_TRUE(outcome.Ended());
  EXPECT_EQ(outcome.successes, 1);
}

// The NetEase vendor for real: the IM layer's login manager over the IM SDK, which
// logs in to the hub with the token the sign-in received.
class ImSdkSignInTest : public SignInTest {
protected:
  ImSdkSignInTest() {
    // SDK callbacks are moved to the UI-helper thread, the same one HubImVendor answers on. The
    // poster is set before Init, so no callback can come before it.
    nim::SetCallbackPoster(
        [](std::function<void()> callback) { PostTask(kThreadUiHelper, std::move(callback)); });
    nim::SDKConfig config;
    config.hub_address = HubUrl();
    config.ca_file = Service().caFile();
    started_ = nim::Client::Init("app-key", "Vexalore", "", config);
    // Takes the slot over from the hub vendor that the base constructor installed a moment
    // earlier.
    InstallThirdPartyLogin(kLoginNetease, &im_);
    manager_.SetThirdPartyAppKey(kLoginNetease, "app-key");
  }
  ~ImSdkSignInTest() override {
    // The order matters: log out while the SDK is still running, then shut it down, and only then
    // remove the poster its callbacks go through.
    manager_.LogoutAllClients();
    nim::Client::Cleanup();
    nim::SetCallbackPoster(nullptr);
  }

  bool started_ = false;
  NeteaseLogin im_{std::make_shared<NimLoginPortAdapter>()};
};

TEST_F(ImSdkSignInTest, SignInLogsTheImAccountInAtTheHubAndLogoutTakesItOff) {
  ASSERT_TRUE(started_) << "the IM SDK library did not load";
  Outcome outcome;
  manager_.LoginByPasswd(kDemoTeacherMobile, kDemoTeacherPassword, outcome.Success(),
                         outcome.Failure(), "1");
  ASSERT_TRUE(outcome.Ended());
  EXPECT_EQ(outcome.successes, 1) << outcome.code;
  EXPECT_TRUE(im_.IsLogin());
  EXPECT_TRUE(HubHasOnline("t_wang_demos"));
  manager_.LogoutAllClients();
  EXPECT_TRUE(WaitUntil([] { return !HubHasOnline("t_wang_demos"); }));
}

// Every vendor for real, as start-up makes them: NetEase over the IM SDK and Agora
// signalling over its SDK, both at the hub, and ZEGO over the bridge beside the tests.
class EveryVendorSignInTest : public ImSdkSignInTest {
protected:
  EveryVendorSignInTest() {
    StartSignallingOnce();
    LoadZegoBridge();
    // Replaces the vendors of both base fixtures with the clients the program itself uses. The
    // bridge is loaded before this.
    InstallVendorLoginClients();
    manager_.SetThirdPartyAppKey(kLoginNetease, "app-key");
    manager_.SetThirdPartyAppKey(kLoginAgora, kSignallingAppId);
  }
  ~EveryVendorSignInTest() override {
    // ZEGO's client works over the bridge, so it is logged out before the bridge is unloaded.
    manager_.LogoutAllClients();
    UnloadZegoBridge();
  }

  // The signalling SDK is one per process and starts once, as the program starts it.
  static void StartSignallingOnce() {
    // The initialiser of a local static runs on the first call only, so later tests with this
    // fixture skip it. The hub address is set before Start.
    static const bool started = [] {
      agoraSdkSetHubAddress(HubUrl().c_str(), Service().caFile().c_str());
      AGLoginManager::GetInstance().SetAppId(kSignallingAppId);
      AGLoginManager::GetInstance().Start();
      return true;
    }();
    (void)started;
  }
  static bool VendorOnline(ThirdPartyLoginType type) {
    BaseThirdPartyLogin* client = GetThirdPartyLogin(type);
    // An empty slot counts as offline.
    return client != nullptr && client->IsLogin();
  }
};

TEST_F(EveryVendorSignInTest, PasswordAndSmsSignInsBringEveryVendorOnlineAndLogoutTakesThemOff) {
  struct Case {
    const char* name;
    const char* mobile;
    const char* secret;
    bool by_code;
    const char* accid;
  };
  // The secret is a password or an SMS code depending on by_code. Both cases share one fixture, so
  // the second also shows that signing in works after a logout.
  const Case cases[] = {
      {"password", kDemoTeacherMobile, kDemoTeacherPassword, false, "t_wang_demos"},
      {"sms code", kSecondMobile, kSmsDemoCode, true, "t_li_demo"},
  };
  ASSERT_TRUE(started_) << "the IM SDK library did not load";
  ASSERT_TRUE(ZegoBridgeManager::GetInstance()->Loaded());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome;
    if (c.by_code) {
      ASSERT_TRUE(RequestSmsCode(c.mobile));
      manager_.LoginByCode(c.mobile, c.secret, outcome.Success(), outcome.Failure(), "");
    } else {
      manager_.LoginByPasswd(c.mobile, c.secret, outcome.Success(), outcome.Failure(), "1");
    }
    ASSERT_TRUE(outcome.Ended());
    ASSERT_EQ(outcome.successes, 1) << outcome.code;
    EXPECT_EQ(GetLoginAccountInfo().GetAccid(), c.accid);
    // VendorOnline is asked about NetEase and Agora only; the count of 3 is what covers ZEGO.
    EXPECT_TRUE(WaitUntil([this] { return manager_.GetOnlineTypes().size() == 3u; }));
    EXPECT_TRUE(VendorOnline(kLoginNetease));
    EXPECT_TRUE(VendorOnline(kLoginAgora));
    EXPECT_TRUE(HubHasOnline(c.accid));
    EXPECT_TRUE(SignallingHasOnline(c.accid));

    manager_.LogoutAllClients();
    // The manager's own list is empty as soon as the logout returns, while the hub and the SDKs
    // follow later and are polled.
    EXPECT_TRUE(manager_.GetOnlineTypes().empty());
    EXPECT_TRUE(
        WaitUntil([&c] { return !HubHasOnline(c.accid) && !SignallingHasOnline(c.accid); }));
    EXPECT_TRUE(
        WaitUntil([] { return !VendorOnline(kLoginNetease) && !VendorOnline(kLoginAgora); }));
  }
}

}  // namespace
