/*
 * Holds the signed-in account for the whole process: the mobile and password, the vendor accounts
 * and the Agora uid. One mutex guards them all, and getters return copies, so a caller's value
 * does not change under it.
 */
#include "login/login_account_info.h"

std::string LoginAccountInfo::GetMobile() const {
  std::lock_guard<std::mutex> hold(lock_);
  return mobile_;
}

std::string LoginAccountInfo::GetPassword() const {
  std::lock_guard<std::mutex> hold(lock_);
  return password_;
}

std::string LoginAccountInfo::GetAccid() const {
  std::lock_guard<std::mutex> hold(lock_);
  return vendors_.accid;
}

// Copies the whole set under one lock, so its accounts and tokens come from the same
// SetVendorAccounts call; separate reads could straddle two.
LoginAccountInfo::VendorAccounts LoginAccountInfo::GetVendorAccounts() const {
  std::lock_guard<std::mutex> hold(lock_);
  return vendors_;
}

uint32_t LoginAccountInfo::GetAgoraUid() const {
  std::lock_guard<std::mutex> hold(lock_);
  return agora_uid_;
}

void LoginAccountInfo::SetSignIn(const std::string& mobile, const std::string& password) {
  std::lock_guard<std::mutex> hold(lock_);
  mobile_ = mobile;
  password_ = password;
}

void LoginAccountInfo::SetVendorAccounts(const VendorAccounts& accounts) {
  std::lock_guard<std::mutex> hold(lock_);
  vendors_ = accounts;
}

void LoginAccountInfo::SetAgoraUid(uint32_t uid) {
  std::lock_guard<std::mutex> hold(lock_);
  agora_uid_ = uid;
}

// Built on the first call, which C++ makes thread-safe.
LoginAccountInfo& GetLoginAccountInfo() {
  static LoginAccountInfo info;
  return info;
}
