#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the Agora login client needs of the signalling adapter. Results and
// log-outs reach the registered callbacks on the UI-helper thread; each
// registration returns the closure that removes it.
class AgoraLoginPort {
public:
  virtual ~AgoraLoginPort() = default;

  virtual void Login(const std::string& app_id, const std::string& account,
                     const std::string& token, uint32_t uid, const std::string& device_id) = 0;
  virtual void Logout() = 0;
  virtual bool IsOnline() = 0;
  virtual std::function<void()> RegLoginCallback(
      std::function<void(uint32_t uid, int code)> callback) = 0;
  virtual std::function<void()> RegLogoutCallback(std::function<void(int code)> callback) = 0;
};
