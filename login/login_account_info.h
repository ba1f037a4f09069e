#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// The signed-in teacher's credentials and vendor accounts. Written on the
// UI-helper thread by the sign-in, read from any thread; every access goes
// through the one lock. Nothing clears it: a sign-out keeps the last values.
class LoginAccountInfo {
public:
  struct VendorAccounts {
    std::string accid;
    std::string im_token;
    std::string agora_user;
    std::string agora_signal_key;
    std::string zego_user;
    std::string zego_token;
  };

  std::string GetMobile() const;
  std::string GetPassword() const;
  std::string GetAccid() const;
  VendorAccounts GetVendorAccounts() const;
  uint32_t GetAgoraUid() const;

  void SetSignIn(const std::string& mobile, const std::string& password);
  void SetVendorAccounts(const VendorAccounts& accounts);
  void SetAgoraUid(uint32_t uid);

private:
  mutable std::mutex lock_;
  std::string mobile_;
  std::string password_;
  VendorAccounts vendors_;
  uint32_t agora_uid_ = 0;
};

LoginAccountInfo& GetLoginAccountInfo();
