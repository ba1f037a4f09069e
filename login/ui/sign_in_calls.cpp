/*
 * Fills the table through which the sign-in windows reach the login manager, the configuration,
 * the current user and the saved account. Most entries are thin lambdas that look up a singleton
 * when called, so building the table touches none of them. The table is built on first use and
 * lives until the program ends. Replacing it assigns into the same object, so a reference taken
 * earlier from GetSignInCalls sees the new calls.
 */
#include "login/ui/sign_in_calls.h"

#include <json/value.h>

#include "foundation/app_config.h"
#include "foundation/string_util.h"
#include "foundation/system_report.h"
#include "foundation/task_post.h"
#include "login/login_account_info.h"
#include "login/login_manager.h"
#include "login/saved_account.h"
#include "login/verify_code.h"
#include "service/api_settings.h"
#include "service/current_user_info.h"

namespace {

// The callback runs on the helper thread, not on the caller's, so a window must carry the account
// and password over to the GUI thread before it touches widgets.
void LoadSaved(SignInCalls::SavedAccountCallback callback) {
  PostTask(kThreadUiHelper, [callback] {
    Json::Value root;
    LoadSavedAccount(root);
    std::string account;
    std::string password;
    GetSavedAccount(root, account, password);
    callback(account, password);
  });
}

void Save(const std::string& account, const std::string& password) {
  // Both strings are captured by value because the task runs after Save has returned, when the
  // caller's references may be gone.
  PostTask(kThreadUiHelper, [account, password] {
    Json::Value root;
    SaveAccount(root, SavedAccount{account, password});
  });
}

// Order matters here: each path is set before the call that requests data from it, as with
// SetItemTypePath before LoadItemLists and SetApiPath before ApiGetServerConfig.
void PrepareSignIn() {
  GlobalConfig& global = GlobalConfig::GetInstance();
  global.SetItemTypePath("/item/type/");
  global.LoadItemLists();
  global.InitCountryList("/item/countrys");
  LoginManager& manager = LoginManager::GetInstance();
  manager.SetApiPaths({{"api_login", "/member/external/teacher/signin"},
                       {"api_logout", "/scholar/logout"},
                       {"api_client_config", "/client-config/common"},
                       {"api_get_token", "/v3/common/ext-login-tokens"}});
  manager.SetSource(UTF16ToUTF8(ReadRegistryString(u"SOFTWARE\\VexaLore", u"app_source_tea")));
  // The code host is the configured host with the API context appended, so the "/v3/..." path
  // passed with a code request starts after that context.
  manager.SetVerifyCodeHost(AppConfig::GetHost("API_VERIFY_CODE_HOST") + ApiSettings::context);
  manager.SetThirdPartyAppKey(kLoginAgora, AppConfig::GetAppKey("AGORA_APP_ID"));
  manager.SetThirdPartyAppKey(kLoginNetease, AppConfig::GetAppKey("NIM_APPKEY"));
  ServerConfig::GetInstance().SetApiPath("/config/vexa-client-common/online/application");
  // Both callbacks are empty: nothing here waits for the configuration, and the captcha switch is
  // asked for separately through get_captcha_enabled.
  ServerConfig::GetInstance().ApiGetServerConfig(ServerConfig::DataCallback(),
                                                 ServerConfig::CaptchaCallback());
}

void EnterMainWindow() {
  // The empty callback means that the main window's opening does not wait for this request's
  // result.
  CApiLogin::ApiGetSimpleInfo(CApiLogin::kSimpleInfoPath, LoginResultCallback());
  CurrentUserInfo::GetInstance().SetUserType("1");
}

SignInCalls RealCalls() {
  SignInCalls calls;
  calls.login_by_passwd = [](const std::string& mobile, const std::string& password,
                             LoginResultCallback on_success, LoginResultCallback on_failure,
                             const std::string& country_id) {
    LoginManager::GetInstance().LoginByPasswd(mobile, password, std::move(on_success),
                                              std::move(on_failure), country_id);
  };
  calls.login_by_code = [](const std::string& mobile, const std::string& code,
                           LoginResultCallback on_success, LoginResultCallback on_failure,
                           const std::string& country_id) {
    LoginManager::GetInstance().LoginByCode(mobile, code, std::move(on_success),
                                            std::move(on_failure), country_id);
  };
  calls.logout_current_account = [] { LoginManager::GetInstance().LogoutCurrentLogAccount(); };
  calls.logout_all_clients = [] { LoginManager::GetInstance().LogoutAllClients(); };
  calls.reset_password = &CApiLogin::ApiResetPassword;
  calls.get_captcha_enabled = [](const ServerConfig::CaptchaCallback& callback) {
    ServerConfig::GetInstance().GetCaptchaEnabled(callback);
  };
  calls.get_verify_code = [](const std::string& path, const std::string& mobile,
                             const std::string& type, VerifyCodeCallback callback) {
    VerifyCode::GetInstance()->GetVerifyCode(path, mobile, type, std::move(callback));
  };
  calls.set_geetest_param = [](const std::string& result) {
    VerifyCode::GetInstance()->SetGeetestParam(result);
  };
  calls.country_map = [] { return GlobalConfig::GetInstance().GetCountryMap(); };
  calls.load_saved_account = &LoadSaved;
  calls.save_account = &Save;
  calls.prepare_sign_in = &PrepareSignIn;
  calls.enter_main_window = &EnterMainWindow;
  calls.profile_completed = [] { return CurrentUserInfo::GetInstance().GetIsCompleted(); };
  // Both pointers are written without a check, so callers must pass two valid strings.
  calls.signed_in_account = [](std::string* mobile, std::string* password) {
    *mobile = GetLoginAccountInfo().GetMobile();
    *password = GetLoginAccountInfo().GetPassword();
  };
  return calls;
}

SignInCalls& Calls() {
  // Built once, on the first call from either GetSignInCalls or SetSignInCalls.
  static SignInCalls calls = RealCalls();
  return calls;
}

}  // namespace

const SignInCalls& GetSignInCalls() { return Calls(); }

void SetSignInCalls(const SignInCalls& calls) {
  // Only login_by_passwd decides whether a table counts as empty. A table that sets it is taken
  // whole, with no real calls filled in for the rest, so a test must also set every other entry
  // its window will use: calling an empty std::function throws.
  Calls() = calls.login_by_passwd ? calls : RealCalls();
}
