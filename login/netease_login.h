#pragma once

#include <functional>
#include <memory>
#include <vector>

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
  // Last, so that it goes first: a vendor event running on its thread is waited for
  // before the members it uses go.
  ScopedRemovers registrations_;
};
