/*
 * Holds the account, password and app key of the current user and drives the login status between
 * none, logging, success and logout. DoLogin stores the credentials, checks them and calls the
 * SDK; HandleLoginResult turns a result code into a status and informs the login observers.
 * DoLogout either informs the logout observers itself or asks the SDK to log out. The strings are
 * guarded by a mutex and the status is atomic, so both can be read from other threads. The app key
 * must be set before DoLogin, which otherwise refuses.
 */
#include "im/service/manager/login_manager.h"

#include <sstream>
#include <thread>

#include "foundation/file_util.h"
#include "foundation/im_tools.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "im/service/callback/login_callback.h"
#include "im/service/manager/im_id.h"
#include "platform/nim/nim_client.h"
#include "platform/nim/nim_res_code_def.h"

namespace nim_comp {

namespace {

// A thread id can be written to a stream but has no conversion to a string or number.
std::string CurrentThreadId() {
  std::ostringstream text;
  text << std::this_thread::get_id();
  return text.str();
}

}  // namespace

LoginManager* LoginManager::GetInstance() {
  static LoginManager manager;
  return &manager;
}

void LoginManager::SetAccount(const std::string& account) {
  std::lock_guard<std::mutex> guard(lock_);
  account_ = account;
  LowerString(account_);
}

std::string LoginManager::GetAccount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return account_;
}

void LoginManager::SetPassword(const std::string& password) {
  std::lock_guard<std::mutex> guard(lock_);
  password_ = password;
}

std::string LoginManager::GetPassword() const {
  std::lock_guard<std::mutex> guard(lock_);
  return password_;
}

void LoginManager::SetAppKey(std::string app_key) {
  std::lock_guard<std::mutex> guard(lock_);
  app_key_ = std::move(app_key);
}

std::string LoginManager::GetAppKey() const {
  std::lock_guard<std::mutex> guard(lock_);
  return app_key_;
}

// Both sides are in lower case, as SetAccount stores it: "Alice" matches a stored "alice".
bool LoginManager::IsSelf(const std::string& account) const {
  std::string lower = account;
  LowerString(lower);
  std::lock_guard<std::mutex> guard(lock_);
  return lower == account_;
}

int LoginManager::GetLoginStatus() const { return status_; }

void LoginManager::SetLoginStatus(int status) {
  int current = status_;
  // Logging never replaces success; other changes are stored. A failed exchange reloads current,
  // so the rule is tested again against the status another thread has just set.
  while (!(status == kLoginStatusLogging && current == kLoginStatusSuccess) &&
         !status_.compare_exchange_weak(current, status)) {
  }
}

bool LoginManager::IsLogin() const { return status_ == kLoginStatusSuccess; }

void LoginManager::DoLogin(std::string account, std::string password) {
  SetLoginStatus(kLoginStatusLogging);
  SetAccount(account);
  SetPassword(password);
  // Read back to get the lower-case form, which is then checked, used for the folders and sent to
  // the SDK. The check must precede CreateUserFolders, because the account becomes part of a path.
  const std::string stored_account = GetAccount();
  if (!IsValidImId(stored_account) || password.empty() || GetAppKey().empty()) {
    LOG_LINE(LV_ERR, u"DoLogin refused: account {0}").AppendString(stored_account);
    RefuseLogin();
    return;
  }
  CreateUserFolders();
  LOG_LINE(LV_INF, u"App Version {0}").AppendString(PROJECT_VERSION);
  LOG_LINE(LV_INF, u"Account {0}").AppendString(stored_account);
  LOG_LINE(LV_INF, u"UI ThreadId {0}").AppendString(CurrentThreadId());
  LOG_LINE(LV_INF, u"-----login begin-----");
  nim::Client::Login(GetAppKey(), stored_account, password, &OnLoginCallback);
}

// Reports through HandleLoginResult like a real answer, so the status leaves logging and the
// observers are told.
void LoginManager::RefuseLogin() {
  PostTask(kThreadUiHelper,
           ToWeakCallback([this] { HandleLoginResult(kLoginRefusedCode, false); }));
}

void LoginManager::DoLogout(bool final, int logout_type) {
  LOG_LINE(LV_INF, u"DoLogout: {0} {1}").AppendInt64(final ? 1 : 0).AppendInt64(logout_type);
  // The exchange lets only one of two simultaneous calls continue; the other reads logout and
  // returns. Without a login, or when final is set, the observers are told at once and the SDK is
  // not asked.
  const int old_status = status_.exchange(kLoginStatusLogout);
  if (old_status == kLoginStatusLogout) {
    return;
  }
  if (old_status == kLoginStatusNone || final) {
    NotifyLogoutObservers(kLogoutReasonLogout);
    return;
  }
  nim::Client::Logout(logout_type, &OnLogoutCallback);
}

void LoginManager::HandleLoginResult(int code, bool relogin) {
  if (!relogin) {
    LOG_LINE(LV_INF, u"-----login end {0}-----").AppendInt64(code);
    // The status is set before the observers run, so one that calls IsLogin sees the new state. A
    // first login reports every code, a relogin only those listed below, though its status changes
    // in any case.
    status_ = code == nim::kNIMResSuccess ? kLoginStatusSuccess : kLoginStatusNone;
    NotifyLoginObservers(code);
    return;
  }
  LOG_LINE(LV_INF, u"-----relogin end {0}-----").AppendInt64(code);
  constexpr int kTimeout = 408;
  constexpr int kConnectionFailed = 415;
  status_ = code == nim::kNIMResSuccess ? kLoginStatusSuccess : kLoginStatusNone;
  // The SDK tries no more after a refused token: only a fresh one from the service,
  // which the observers fetch, brings the account back.
  if (code == nim::kNIMResSuccess || code == kTimeout || code == kConnectionFailed ||
      code == kTokenRefusedCode) {
    NotifyLoginObservers(code);
  }
}

ObserverRemover LoginManager::RegLoginObserver(const LoginObserver& observer) {
  return login_observers_.Add(observer);
}

ObserverRemover LoginManager::RegLogoutObserver(const LogoutObserver& observer) {
  return logout_observers_.Add(observer);
}

void LoginManager::NotifyLoginObservers(int code) { login_observers_.Notify(code); }

void LoginManager::NotifyLogoutObservers(int reason) { logout_observers_.Notify(reason); }

// Reads the stored account, so it must follow SetAccount. An empty path is skipped and the
// remaining folders are still made.
void LoginManager::CreateUserFolders() {
  const std::string account = GetAccount();
  for (const std::u16string& folder :
       {GetUserDataPath(account), GetUserImagePath(account), GetUserAudioPath(account)}) {
    if (!folder.empty()) {
      CreateDirectoryRecursive(folder);
    }
  }
}

}  // namespace nim_comp
