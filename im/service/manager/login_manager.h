#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"

namespace nim_comp {

enum LoginStatus {
  kLoginStatusNone = 0,
  kLoginStatusLogging = 1,
  kLoginStatusSuccess = 3,
  kLoginStatusLogout = 4,
};

// Why the logout observers are told.
enum LogoutReason {
  kLogoutReasonLogout = 0,
  kLogoutReasonDisconnect = 1,
  kLogoutReasonKickout = 2,
};

// The teacher's IM credentials and login status, and the observers of login
// results and logouts.
class LoginManager : public nbase::SupportWeakCallback {
public:
  using LoginObserver = std::function<void(const int& code)>;
  using LogoutObserver = std::function<void(const int& reason)>;

  // The code a login gets when the SDK would refuse it (no key, account or token).
  static constexpr int kLoginRefusedCode = 414;
  // The SDK's answer to a token it does not take (expired, or replaced by newer ones).
  static constexpr int kTokenRefusedCode = 302;

  static LoginManager* GetInstance();

  void SetAccount(const std::string& account);
  std::string GetAccount() const;
  void SetPassword(const std::string& password);
  std::string GetPassword() const;
  void SetAppKey(std::string app_key);
  std::string GetAppKey() const;
  bool IsSelf(const std::string& account) const;

  int GetLoginStatus() const;
  // A recorded success is not turned back into "under way".
  void SetLoginStatus(int status);
  bool IsLogin() const;

  void DoLogin(std::string account, std::string password);
  void DoLogout(bool final, int logout_type);
  // A login result from the SDK (relogin: its own automatic re-login).
  void HandleLoginResult(int code, bool relogin);

  ObserverRemover RegLoginObserver(const LoginObserver& observer);
  ObserverRemover RegLogoutObserver(const LogoutObserver& observer);
  void NotifyLoginObservers(int code);
  void NotifyLogoutObservers(int reason);

  void CreateUserFolders();

private:
  LoginManager() = default;
  // Answers a login the SDK would refuse, so the status does not stay "under way".
  void RefuseLogin();

  mutable std::mutex lock_;
  std::string account_;
  std::string password_;
  std::string app_key_;
  std::atomic<int> status_{kLoginStatusNone};
  ObserverList<LoginObserver> login_observers_;
  ObserverList<LogoutObserver> logout_observers_;
};

}  // namespace nim_comp
