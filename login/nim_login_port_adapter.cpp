/*
 * Forwards the login port's calls to the IM layer's single login manager and adapts what differs
 * between them. Both status methods translate the same pair of values in opposite directions, and
 * the observer methods wrap a by-value callback in one that takes a const reference.
 */
#include "login/nim_login_port_adapter.h"

#include <utility>

#include "im/service/manager/login_manager.h"

namespace {

nim_comp::LoginManager& Im() { return *nim_comp::LoginManager::GetInstance(); }

}  // namespace

void NimLoginPortAdapter::SetAccount(const std::string& account) { Im().SetAccount(account); }

void NimLoginPortAdapter::SetPassword(const std::string& password) { Im().SetPassword(password); }

void NimLoginPortAdapter::SetAppKey(const std::string& key) { Im().SetAppKey(key); }

void NimLoginPortAdapter::DoLogin(const std::string& account, const std::string& password) {
  Im().DoLogin(account, password);
}

void NimLoginPortAdapter::DoLogout(bool over, int type) { Im().DoLogout(over, type); }

int NimLoginPortAdapter::GetLoginStatus() {
  const int status = Im().GetLoginStatus();
  // Success is folded into kStatusLoggingIn, so a caller compares with one constant; other values
  // pass unchanged.
  return status == nim_comp::kLoginStatusSuccess ? kStatusLoggingIn : status;
}

void NimLoginPortAdapter::SetLoginStatus(int status) {
  // Reverses the mapping of GetLoginStatus, so a kStatusLoggingIn set here reads back as
  // kStatusLoggingIn.
  Im().SetLoginStatus(status == kStatusLoggingIn ? nim_comp::kLoginStatusSuccess : status);
}

std::function<void()> NimLoginPortAdapter::RegLoginObserver(std::function<void(int)> observer) {
  return Im().RegLoginObserver(
      [observer = std::move(observer)](const int& code) { observer(code); });
}

std::function<void()> NimLoginPortAdapter::RegLogoutObserver(std::function<void(int)> observer) {
  return Im().RegLogoutObserver(
      [observer = std::move(observer)](const int& reason) { observer(reason); });
}
