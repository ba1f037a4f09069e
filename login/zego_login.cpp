#include "login/zego_login.h"

#include <utility>

ZegoLogin::ZegoLogin(std::shared_ptr<ZegoLoginPort> port) : port_(std::move(port)) {}

void ZegoLogin::Login(LoginResultCallback on_success, LoginResultCallback /*on_failure*/) {
  port_->Login(GetAccount(), GetToken());
  // Answered at once, or a forced ZEGO log-in would wait for ever.
  if (on_success) {
    on_success(0, u"");
  }
}
