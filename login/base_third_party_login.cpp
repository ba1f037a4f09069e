/*
 * Keeps what the vendor log-in clients share: the app key, the credentials and the two observers,
 * all behind one mutex. Setters and getters copy under the lock. Derived clients report through
 * the two Notify methods, which add their own login type so that one observer can serve several
 * vendors.
 */
#include "login/base_third_party_login.h"

#include <utility>

void BaseThirdPartyLogin::SetAppKey(const std::string& key) {
  std::lock_guard<std::mutex> hold(lock_);
  app_key_ = key;
}

std::string BaseThirdPartyLogin::GetAppKey() const {
  std::lock_guard<std::mutex> hold(lock_);
  return app_key_;
}

// Both are replaced under one lock, so no other setter can mix its account with this token.
void BaseThirdPartyLogin::SetLoginInfo(const std::string& account, const std::string& token) {
  std::lock_guard<std::mutex> hold(lock_);
  account_ = account;
  token_ = token;
}

std::string BaseThirdPartyLogin::GetAccount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return account_;
}

std::string BaseThirdPartyLogin::GetToken() const {
  std::lock_guard<std::mutex> hold(lock_);
  return token_;
}

void BaseThirdPartyLogin::SetLoginResultObserver(ThirdPartyLoginObserver observer) {
  std::lock_guard<std::mutex> hold(lock_);
  login_result_observer_ = std::move(observer);
}

void BaseThirdPartyLogin::SetLogoutObserver(ThirdPartyLoginObserver observer) {
  std::lock_guard<std::mutex> hold(lock_);
  logout_observer_ = std::move(observer);
}

// Observers are called on a copy, outside the lock: they call back into the client.
void BaseThirdPartyLogin::NotifyLoginResult(int code, const std::u16string& message) {
  // The mutex is not recursive, so an observer that called GetAccount under the lock would
  // deadlock. A call already under way finishes on its copy even if the observer is replaced
  // meanwhile.
  ThirdPartyLoginObserver observer;
  {
    std::lock_guard<std::mutex> hold(lock_);
    observer = login_result_observer_;
  }
  if (observer) {
    observer(code, message, GetLoginType());
  }
}

void BaseThirdPartyLogin::NotifyLogout(int code, const std::u16string& message) {
  ThirdPartyLoginObserver observer;
  {
    std::lock_guard<std::mutex> hold(lock_);
    observer = logout_observer_;
  }
  if (observer) {
    observer(code, message, GetLoginType());
  }
}
