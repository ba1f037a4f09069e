#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/scoped_removers.h"
#include "login/agora_login_port.h"
#include "login/base_third_party_login.h"
#include "login/pending_login_callbacks.h"

// The Agora signalling login client over the signalling adapter.
class AgoraLogin : public BaseThirdPartyLogin {
public:
  // Signalling's answer to a log-in of an account that is logged in already.
  static constexpr int kRepeatLogin = 208;

  explicit AgoraLogin(std::shared_ptr<AgoraLoginPort> port);

  void Login(LoginResultCallback on_success, LoginResultCallback on_failure) override;
  void Logout() override;
  void LogoutForAccountChange() override;
  ThirdPartyLoginType GetLoginType() const override { return kLoginAgora; }
  bool IsLogin() override;
  uint32_t GetUid() const override { return uid_; }

private:
  void RegisterCbs();
  void OnLoginResult(uint32_t uid, int code);
  void OnLogout(int code);

  std::shared_ptr<AgoraLoginPort> port_;
  std::atomic<bool> logout_requested_{false};
  std::atomic<uint32_t> uid_{0};
  PendingLoginCallbacks pending_;
  // Last, so it goes first: an event running on another thread ends before the
  // members it uses go.
  ScopedRemovers removers_;
};
