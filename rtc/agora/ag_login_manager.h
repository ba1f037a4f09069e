#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"

// The teacher's signalling presence: starts the SDK, logs in and out, answers
// whether the teacher is online, and calls the handlers of login results,
// logouts and the SDK's log text.
class AGLoginManager : public nbase::SupportWeakCallback {
public:
  // (uid, code): code 0 is success; otherwise the SDK's code with the uid of the
  // last earlier success.
  using LoginResultCallback = std::function<void(uint32_t uid, int code)>;
  using LogoutCallback = std::function<void(int code)>;
  // The SDK's own pointer and length, on the SDK's thread.
  using SdkLogCallback = std::function<void(const char* text, uint32_t length)>;

  static AGLoginManager& GetInstance();

  void SetAppId(const std::string& app_id);
  void Start();
  void Login(const std::string& text1, const std::string& text2, const std::string& text3,
             uint32_t uid, const std::string& text4);
  void Logout();
  bool IsOnline();
  // Forgets the uid of the last success, as at a fresh start.
  void ForgetLastLogin();

  ObserverRemover RegLoginResultCallback(LoginResultCallback callback);
  ObserverRemover RegLogoutCallback(LogoutCallback callback);
  ObserverRemover RegSdkLogCallback(SdkLogCallback callback);

  void NotifyLoginSuccess(uint32_t uid, int fd);
  void NotifyLoginFailed(int code);
  void NotifyLogout(int code);
  void NotifySdkLog(const char* text, uint32_t length);

private:
  std::string AppId();

  std::mutex mutex_;
  uint32_t uid_ = 0;
  std::string app_id_;
  ObserverList<LoginResultCallback> login_result_;
  ObserverList<SdkLogCallback> sdk_log_;
  ObserverList<LogoutCallback> logout_;
};
