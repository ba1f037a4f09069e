/*
 * Keeps one pair of callbacks under a lock and hands it out once: Keep overwrites the pair, and
 * Succeed or Fail moves it into locals before calling the matching one. As the lock is released by
 * then, a callback may call Keep again without deadlock.
 */
#include "login/pending_login_callbacks.h"

#include <utility>

void PendingLoginCallbacks::Keep(LoginResultCallback on_success, LoginResultCallback on_failure) {
  std::lock_guard<std::mutex> hold(lock_);
  on_success_ = std::move(on_success);
  on_failure_ = std::move(on_failure);
}

void PendingLoginCallbacks::TakeBoth(LoginResultCallback* on_success,
                                     LoginResultCallback* on_failure) {
  std::lock_guard<std::mutex> hold(lock_);
  *on_success = std::move(on_success_);
  *on_failure = std::move(on_failure_);
  // A moved-from std::function has an unspecified value; clearing it makes a second result find
  // nothing to call.
  on_success_ = nullptr;
  on_failure_ = nullptr;
}

void PendingLoginCallbacks::Succeed() {
  LoginResultCallback on_success;
  LoginResultCallback on_failure;
  TakeBoth(&on_success, &on_failure);
  if (on_success) {
    on_success(0, u"");
  }
}

void PendingLoginCallbacks::Fail(int code, const std::u16string& message) {
  LoginResultCallback on_success;
  LoginResultCallback on_failure;
  TakeBoth(&on_success, &on_failure);
  if (on_failure) {
    on_failure(code, message);
  }
}
