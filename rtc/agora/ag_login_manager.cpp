/*
 * Forwards login requests to the signalling SDK object and passes its results to the registered
 * handlers. Each request fetches that object with the stored app id, so SetAppId belongs before
 * the first of them. The mutex guards the app id and the uid of the last success; handlers run
 * outside it.
 */
#include "rtc/agora/ag_login_manager.h"

#include "rtc/agora/ag_signalling_sdk.h"

AGLoginManager& AGLoginManager::GetInstance() {
  static AGLoginManager manager;
  return manager;
}

void AGLoginManager::SetAppId(const std::string& app_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  app_id_ = app_id;
}

std::string AGLoginManager::AppId() {
  std::lock_guard<std::mutex> lock(mutex_);
  return app_id_;
}

void AGLoginManager::Start() { AGSignallingSdk::GetInstance(AppId()).Run(); }

void AGLoginManager::Login(const std::string& text1, const std::string& text2,
                           const std::string& text3, uint32_t uid, const std::string& text4) {
  AGSignallingSdk::GetInstance(AppId()).Login(text1, text2, text3, uid, text4);
}

void AGLoginManager::Logout() { AGSignallingSdk::GetInstance(AppId()).Logout(); }

bool AGLoginManager::IsOnline() { return AGSignallingSdk::GetInstance(AppId()).IsOnline(); }

ObserverRemover AGLoginManager::RegLoginResultCallback(LoginResultCallback callback) {
  return login_result_.Add(std::move(callback));
}

ObserverRemover AGLoginManager::RegLogoutCallback(LogoutCallback callback) {
  return logout_.Add(std::move(callback));
}

ObserverRemover AGLoginManager::RegSdkLogCallback(SdkLogCallback callback) {
  return sdk_log_.Add(std::move(callback));
}

void AGLoginManager::ForgetLastLogin() {
  std::lock_guard<std::mutex> lock(mutex_);
  uid_ = 0;
}

void AGLoginManager::NotifyLoginSuccess(uint32_t uid, int /*fd*/) {
  {
    // The lock ends before Notify: the mutex isn't recursive, so a handler that calls IsOnline or
    // ForgetLastLogin would otherwise lock it twice on one thread.
    std::lock_guard<std::mutex> lock(mutex_);
    uid_ = uid;
  }
  login_result_.Notify(uid, 0);
}

void AGLoginManager::NotifyLoginFailed(int code) {
  // After a success for uid 42, a failure with code 5 reports (42, 5); before any success the uid
  // is 0.
  uint32_t uid;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    uid = uid_;
  }
  login_result_.Notify(uid, code);
}

void AGLoginManager::NotifyLogout(int code) { logout_.Notify(code); }

void AGLoginManager::NotifySdkLog(const char* text, uint32_t length) {
  sdk_log_.Notify(text, length);
}
