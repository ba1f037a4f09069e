#pragma once

#include <functional>
#include <string>

#include "platform/nim/nim_client_def.h"

namespace nim {

// Start-up settings of the SDK client.
struct SDKConfig {
  std::string hub_address;
  std::string ca_file;
  std::string db_encrypt_key;
  int client_type = 4;
};

// Login, logout and the login-state notifications.
class Client {
public:
  using LoginCallback = std::function<void(const LoginRes&)>;
  using LogoutCallback = std::function<void(int code)>;
  using KickoutCallback = std::function<void(const KickoutRes&)>;
  using DisconnectCallback = std::function<void()>;
  using MultiSpotLoginCallback = std::function<void(const MultiSpotLoginRes&)>;
  using KickOtherCallback = std::function<void(const KickOtherRes&)>;

  // Loads the SDK library, then initialises it; false when either fails.
  static bool Init(const std::string& app_key, const std::string& app_data_dir,
                   const std::string& install_dir, const SDKConfig& config);
  // Cleans the SDK up and unloads it.
  static void Cleanup(const std::string& json_extension = "");
  // The callback hears every step of this login; the SDK refuses an empty key,
  // account or token, and then nothing is heard.
  static void Login(const std::string& app_key, const std::string& account,
                    const std::string& token, const LoginCallback& callback,
                    const std::string& json_extension = "");
  static void Logout(int logout_type, const LogoutCallback& callback,
                     const std::string& json_extension = "");

  static void RegReloginCb(const LoginCallback& callback, const std::string& json_extension = "");
  static void RegKickoutCb(const KickoutCallback& callback, const std::string& json_extension = "");
  static void RegDisconnectCb(const DisconnectCallback& callback,
                              const std::string& json_extension = "");
  static void RegMultispotLoginCb(const MultiSpotLoginCallback& callback,
                                  const std::string& json_extension = "");
  static void RegKickOtherClientCb(const KickOtherCallback& callback,
                                   const std::string& json_extension = "");
};

}  // namespace nim
