/*
 * Turns the signalling port's two events into answers for a waiting log-in and notices for the
 * base class's observers. Login parks its callbacks in pending_ until the result event settles
 * them. Logout raises a flag so that the log-out event it causes is not reported as a loss of the
 * connection.
 */
#include "login/agora_login.h"

#include <utility>

#include "foundation/log_line.h"
#include "login/vendor_login_codes.h"

AgoraLogin::AgoraLogin(std::shared_ptr<AgoraLoginPort> port) : port_(std::move(port)) {
  RegisterCbs();
}

void AgoraLogin::RegisterCbs() {
  removers_ += port_->RegLogoutCallback(ToWeakCallback([this](int code) { OnLogout(code); }));
  removers_ += port_->RegLoginCallback(
      ToWeakCallback([this](uint32_t uid, int code) { OnLoginResult(uid, code); }));
}

void AgoraLogin::Login(LoginResultCallback on_success, LoginResultCallback on_failure) {
  // An account already online is answered at once on the caller's thread, without a request and
  // without the observers.
  if (port_->IsOnline()) {
    if (on_success) {
      on_success(0, u"");
    }
    return;
  }
  // Kept before the request goes out, since the result may arrive on another thread before
  // port_->Login returns.
  pending_.Keep(std::move(on_success), std::move(on_failure));
  port_->Login(GetAppKey(), GetAccount(), GetToken(), 0, "");
}

void AgoraLogin::Logout() {
  logout_requested_ = true;
  port_->Logout();
}

void AgoraLogin::LogoutForAccountChange() { Logout(); }

bool AgoraLogin::IsLogin() { return port_->IsOnline(); }

void AgoraLogin::OnLoginResult(uint32_t uid, int code) {
  if (code == 0) {
    // Stored first, so an observer that calls GetUid gets the new id.
    uid_ = uid;
    NotifyLoginResult(0, u"");
    pending_.Succeed();
    return;
  }
  if (code == kRepeatLogin) {
    // The account is online already: a waiting log-in has what it asked for.
    NotifyLoginResult(0, u"");
    LOG_LINE(LV_WAR, u"AgoraLogin::RegisterCbs Repeat Login");
    pending_.Succeed();
    return;
  }
  // Signalling failures travel the log-out road, so the manager retries them.
  const VendorOutcome outcome = VendorLoginCodes::FromAgoraLogin(code);
  NotifyLogout(outcome.code, outcome.message);
  pending_.Fail(outcome.code, outcome.message);
}

void AgoraLogin::OnLogout(int code) {
  // Reads and clears the flag in one step: one requested log-out is swallowed, and the next
  // unrequested one reaches the observer.
  if (logout_requested_.exchange(false)) {
    return;
  }
  const VendorOutcome outcome = VendorLoginCodes::FromAgoraLogout(code);
  NotifyLogout(outcome.code, outcome.message);
}
