#pragma once

#include "login/im_login_port.h"

// The IM login port over the IM layer's login manager.
class NimLoginPortAdapter : public ImLoginPort {
public:
  void SetAccount(const std::string& account) override;
  void SetPassword(const std::string& password) override;
  void SetAppKey(const std::string& key) override;
  void DoLogin(const std::string& account, const std::string& password) override;
  void DoLogout(bool over, int type) override;
  // A log-in under way and a recorded success both count as logged in.
  int GetLoginStatus() override;
  void SetLoginStatus(int status) override;
  std::function<void()> RegLoginObserver(std::function<void(int code)> observer) override;
  std::function<void()> RegLogoutObserver(std::function<void(int type)> observer) override;
};
