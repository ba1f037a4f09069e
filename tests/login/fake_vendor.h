#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "login/base_third_party_login.h"
#include "login/vendor_login_codes.h"

// A vendor login client whose answers a test chooses; any thread may call it.
class FakeVendor : public BaseThirdPartyLogin {
public:
  enum class Answer { kSucceed, kFail, kSilent };

  explicit FakeVendor(ThirdPartyLoginType type) : type_(type) {}

  void Login(LoginResultCallback on_success, LoginResultCallback on_failure) override {
    ++logins;
    if (online) {
      if (on_success) {
        on_success(0, u"");
      }
      return;
    }
    switch (answer) {
      case Answer::kSucceed:
        online = true;
        if (on_success) {
          on_success(0, u"");
        }
        NotifyLoginResult(0, u"");
        break;
      case Answer::kFail:
        if (on_failure) {
          on_failure(fail_code, VendorLoginCodes::Message(fail_code));
        }
        NotifyLoginResult(fail_code, VendorLoginCodes::Message(fail_code));
        break;
      case Answer::kSilent: {
        // Comes online; the answer waits until the test gives it.
        online = true;
        std::lock_guard<std::mutex> hold(lock_);
        held_success_ = std::move(on_success);
        break;
      }
    }
  }
  void Logout() override {
    ++logouts;
    online = false;
  }
  void LogoutForAccountChange() override {
    ++account_change_logouts;
    online = false;
  }
  ThirdPartyLoginType GetLoginType() const override { return type_; }
  bool IsLogin() override { return online; }
  uint32_t GetUid() const override { return type_ == kLoginAgora ? 4242u : 0u; }

  // The vendor reports a drop or a kick-out later.
  void Drop(int code) {
    online = false;
    NotifyLogout(code, VendorLoginCodes::Message(code));
  }

  // The vendor reports a log-in result of its own later (an automatic re-login).
  void Report(int code) {
    online = code == VendorLoginCodes::kSuccess;
    NotifyLoginResult(code, VendorLoginCodes::Message(code));
  }

  // Gives the answer a silent log-in held back.
  void AnswerHeld() {
    LoginResultCallback on_success;
    {
      std::lock_guard<std::mutex> hold(lock_);
      on_success = std::move(held_success_);
    }
    if (on_success) {
      on_success(0, u"");
    }
  }

  std::atomic<Answer> answer{Answer::kSucceed};
  std::atomic<int> fail_code{1};
  std::atomic<bool> online{false};
  std::atomic<int> logins{0};
  std::atomic<int> logouts{0};
  std::atomic<int> account_change_logouts{0};

private:
  ThirdPartyLoginType type_;
  std::mutex lock_;
  LoginResultCallback held_success_;
};
