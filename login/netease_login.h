#pragma once

#include <memory>

#include "foundation/scoped_removers.h"
#include "login/base_third_party_login.h"
#include "login/im_login_port.h"
#include "login/pending_login_callbacks.h"

// The NetEase IM login client over the IM layer's login manager.
class NeteaseLogin : public BaseThirdPartyLogin {
public:
  explicit NeteaseLogin(std::shared_ptr<ImLoginPort> port);

  void Login(LoginResultCallback on_success, LoginResultCallback on_failure) override;
  void Logout() override;
  void LogoutForAccountChange() override;
  ThirdPartyLoginType GetLoginType() const override { return kLoginNetease; }
  bool IsLogin() override;

private:
  void RegisterCbs();
  void OnLoginResult(int code);
  void OnLogout(int type);

  std::shared_ptr<ImLoginPort> port_;
  PendingLoginCallbacks pending_;
  // Last, so it goes first: an event running on another thread ends before the
  // members it uses go.
  ScopedRemovers removers_;
};
