#pragma once

#include <mutex>
#include <string>

#include "login/third_party_login_types.h"

// The success and failure callbacks of the one log-in a client waits on. A new
// log-in replaces the pair; the next result answers it once and drops it.
class PendingLoginCallbacks {
public:
  void Keep(LoginResultCallback on_success, LoginResultCallback on_failure);
  // Each calls its callback (if any) outside the lock and drops both.
  void Succeed();
  void Fail(int code, const std::u16string& message);

private:
  void TakeBoth(LoginResultCallback* on_success, LoginResultCallback* on_failure);

  std::mutex lock_;
  LoginResultCallback on_success_;
  LoginResultCallback on_failure_;
};
