/*
 * Logs the IM account in and out through a port and turns its numeric results into vendor codes.
 * The constructor subscribes to the port, so the answer to DoLogin arrives in OnLoginResult, which
 * tells the observers and settles the callbacks kept in pending_.
 */
#include "login/netease_login.h"

#include <utility>

#include "login/vendor_login_codes.h"

NeteaseLogin::NeteaseLogin(std::shared_ptr<ImLoginPort> port) : port_(std::move(port)) {
  RegisterCbs();
}

void NeteaseLogin::RegisterCbs() {
  removers_ += port_->RegLogoutObserver(ToWeakCallback([this](int type) { OnLogout(type); }));
  removers_ += port_->RegLoginObserver(ToWeakCallback([this](int code) { OnLoginResult(code); }));
}

void NeteaseLogin::Login(LoginResultCallback on_success, LoginResultCallback on_failure) {
  // When already logged in, success is answered inside the call and the observers hear nothing.
  if (IsLogin()) {
    if (on_success) {
      on_success(0, u"");
    }
    return;
  }
  // Kept before DoLogin, so an answer that comes at once finds its callbacks.
  pending_.Keep(std::move(on_success), std::move(on_failure));
  const std::string account = GetAccount();
  const std::string token = GetToken();
  port_->SetAccount(account);
  port_->SetPassword(token);
  port_->SetAppKey(GetAppKey());
  port_->DoLogin(account, token);
}

void NeteaseLogin::Logout() { port_->DoLogout(false, ImLoginPort::kLogoutAtExit); }

void NeteaseLogin::LogoutForAccountChange() {
  port_->DoLogout(false, ImLoginPort::kLogoutForAccountChange);
}

// OnLoginResult sets this status on success, so here it marks a finished login.
bool NeteaseLogin::IsLogin() { return port_->GetLoginStatus() == ImLoginPort::kStatusLoggingIn; }

void NeteaseLogin::OnLoginResult(int code) {
  const VendorOutcome outcome = VendorLoginCodes::FromImLogin(code);
  if (outcome.code == VendorLoginCodes::kSuccess) {
    port_->SetLoginStatus(ImLoginPort::kStatusLoggingIn);
    NotifyLoginResult(0, u"");
    pending_.Succeed();
    return;
  }
  NotifyLoginResult(outcome.code, outcome.message);
  pending_.Fail(outcome.code, outcome.message);
}

void NeteaseLogin::OnLogout(int type) {
  const VendorOutcome outcome = VendorLoginCodes::FromImLogout(type);
  NotifyLogout(outcome.code, outcome.message);
}
