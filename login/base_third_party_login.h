#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "login/third_party_login_types.h"
#include "platform/nbase/weak_callback.h"

// A vendor's login client as the login manager drives it: log-in with a pair of
// one-shot callbacks, two log-outs, online state, and two observers for what the
// vendor reports later. Credentials arrive on the UI-helper thread while the GUI
// thread may read them, so the kept texts sit behind a lock.
class BaseThirdPartyLogin : public nbase::SupportWeakCallback {
public:
  ~BaseThirdPartyLogin() override = default;

  virtual void Login(LoginResultCallback on_success, LoginResultCallback on_failure) = 0;
  // The log-out when the program quits.
  virtual void Logout() = 0;
  // The log-out when another account signs in.
  virtual void LogoutForAccountChange() = 0;
  virtual ThirdPartyLoginType GetLoginType() const = 0;
  virtual bool IsLogin() = 0;
  // The vendor's numeric user id of the last successful log-in; 0 where the vendor has none.
  virtual uint32_t GetUid() const { return 0; }

  void SetAppKey(const std::string& key);
  std::string GetAppKey() const;
  void SetLoginInfo(const std::string& account, const std::string& token);
  std::string GetAccount() const;
  std::string GetToken() const;
  void SetLoginResultObserver(ThirdPartyLoginObserver observer);
  void SetLogoutObserver(ThirdPartyLoginObserver observer);

protected:
  void NotifyLoginResult(int code, const std::u16string& message);
  void NotifyLogout(int code, const std::u16string& message);

private:
  mutable std::mutex lock_;
  std::string app_key_;
  std::string account_;
  std::string token_;
  ThirdPartyLoginObserver login_result_observer_;
  ThirdPartyLoginObserver logout_observer_;
};
