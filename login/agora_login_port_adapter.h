/*
 * Lets the log-in client work against the AgoraLoginPort interface while the real work goes to the
 * signalling login manager. It has no members, so instances are interchangeable.
 */
#pragma once

#include "login/agora_login_port.h"

// The Agora login port over the signalling login manager.
class AgoraLoginPortAdapter : public AgoraLoginPort {
public:
  void Login(const std::string& app_id, const std::string& account, const std::string& token,
             uint32_t uid, const std::string& device_id) override;
  void Logout() override;
  bool IsOnline() override;
  std::function<void()> RegLoginCallback(
      std::function<void(uint32_t uid, int code)> callback) override;
  std::function<void()> RegLogoutCallback(std::function<void(int code)> callback) override;
};
