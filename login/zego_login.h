#pragma once

#include <memory>

#include "login/base_third_party_login.h"
#include "login/zego_login_port.h"

// The ZEGO login client: the bridge reports nothing back, so a log-in is done as
// soon as the bridge has the user.
class ZegoLogin : public BaseThirdPartyLogin {
public:
  explicit ZegoLogin(std::shared_ptr<ZegoLoginPort> port);

  void Login(LoginResultCallback on_success, LoginResultCallback on_failure) override;
  void Logout() override {}
  void LogoutForAccountChange() override {}
  ThirdPartyLoginType GetLoginType() const override { return kLoginZego; }
  bool IsLogin() override { return true; }

private:
  std::shared_ptr<ZegoLoginPort> port_;
};
