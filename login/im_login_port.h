#pragma once

#include <functional>
#include <string>

// What the NetEase login client needs of the IM layer's login manager. Results and
// log-outs reach the registered observers on the UI-helper thread; each
// registration returns the closure that removes it.
class ImLoginPort {
public:
  static constexpr int kStatusLoggingIn = 1;
  static constexpr int kStatusLoggedOut = 4;
  static constexpr int kLogoutAtExit = 3;
  static constexpr int kLogoutForAccountChange = 1;

  virtual ~ImLoginPort() = default;

  virtual void SetAccount(const std::string& account) = 0;
  virtual void SetPassword(const std::string& password) = 0;
  virtual void SetAppKey(const std::string& key) = 0;
  virtual void DoLogin(const std::string& account, const std::string& password) = 0;
  virtual void DoLogout(bool over, int type) = 0;
  virtual int GetLoginStatus() = 0;
  virtual void SetLoginStatus(int status) = 0;
  // The IM SDK's result code of every log-in, automatic re-logins included.
  virtual std::function<void()> RegLoginObserver(std::function<void(int code)> observer) = 0;
  // 0 after a log-out, 1 after a disconnection, 2 after a kick-out.
  virtual std::function<void()> RegLogoutObserver(std::function<void(int type)> observer) = 0;
};
