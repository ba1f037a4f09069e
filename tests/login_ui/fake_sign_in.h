/*
 * Fills a SignInCalls table with functions that write into this object's public fields, and
 * installs it for as long as the object lives. Requests for log-in, reset and SMS code are only
 * stored, and the test answers them through the kept callbacks. The captcha switch and the saved
 * account are answered inside the call, from fields that a test sets beforehand. The remaining
 * calls count, record or return prepared values.
 */
#pragma once

#include <string>
#include <vector>

#include "login/ui/sign_in_calls.h"

// Plays the sign-in core for the windows: records every call and keeps the
// callbacks, which the test answers when it likes.
struct FakeSignIn {
  struct Login {
    std::string kind;
    std::string mobile;
    std::string secret;
    std::string country_id;
    LoginResultCallback on_success;
    LoginResultCallback on_failure;
  };
  struct Reset {
    std::string path;
    std::string mobile;
    std::string password;
    std::string vcode;
    LoginResultCallback callback;
  };
  struct CodeRequest {
    std::string path;
    std::string mobile;
    std::string type;
    VerifyCodeCallback callback;
  };

  // Every function captures this, so the object must stay at its address while installed; a copy
  // would leave the calls writing to the first one.
  FakeSignIn() {
    SignInCalls calls;
    // Builds both log-in calls from one body; kind records which of them the page used, "password"
    // or "code".
    auto login = [this](const char* kind) {
      return [this, kind](const std::string& mobile, const std::string& secret,
                          LoginResultCallback on_success, LoginResultCallback on_failure,
                          const std::string& country_id) {
        // Both callbacks are copied into the entry, so they remain callable after the page that
        // passed them is gone.
        logins.push_back({kind, mobile, secret, country_id, on_success, on_failure});
      };
    };
    calls.login_by_passwd = login("password");
    calls.login_by_code = login("code");
    calls.logout_current_account = [this] { ++logouts; };
    calls.logout_all_clients = [this] { ++logouts_of_all; };
    calls.reset_password = [this](const std::string& path, const std::string& mobile,
                                  const std::string& password, const std::string& vcode,
                                  LoginResultCallback callback) {
      resets.push_back({path, mobile, password, vcode, callback});
    };
    calls.get_captcha_enabled = [this](const ServerConfig::CaptchaCallback& callback) {
      // Answers before the request returns. A test that needs this answer to stay outstanding has
      // to install its own function.
      callback(captcha_code, captcha_message, captcha_enabled);
    };
    calls.get_verify_code = [this](const std::string& path, const std::string& mobile,
                                   const std::string& type, VerifyCodeCallback callback) {
      code_requests.push_back({path, mobile, type, callback});
    };
    calls.set_geetest_param = [this](const std::string& result) {
      captcha_results.push_back(result);
    };
    calls.country_map = [this] { return countries; };
    calls.load_saved_account = [this](SignInCalls::SavedAccountCallback callback) {
      // Also answers on the spot, with empty strings unless the test has set an account first.
      callback(saved_account, saved_password);
    };
    calls.save_account = [this](const std::string& account, const std::string& password) {
      // Joined with a slash, so one comparison covers both values, as in "13800138000/secret-1".
      saved.push_back(account + "/" + password);
    };
    calls.prepare_sign_in = [this] { ++prepared; };
    calls.enter_main_window = [this] { ++entered; };
    calls.profile_completed = [this] { return completed; };
    calls.signed_in_account = [this](std::string* mobile, std::string* password) {
      *mobile = signed_in_mobile;
      *password = signed_in_password;
    };
    SetSignInCalls(calls);
  }
  // Puts an empty table back, so no call is left pointing into a destroyed object. Windows that
  // could still make calls should be closed first.
  ~FakeSignIn() { SetSignInCalls(SignInCalls()); }

  std::vector<Login> logins;
  std::vector<Reset> resets;
  std::vector<CodeRequest> code_requests;
  std::vector<std::string> captcha_results;
  std::vector<std::string> saved;
  int logouts = 0;
  int logouts_of_all = 0;
  int prepared = 0;
  int entered = 0;
  // With the default values the captcha question succeeds and reports the captcha as off, so a
  // code request goes ahead without it.
  int captcha_code = 0;
  std::u16string captcha_message;
  int captcha_enabled = 0;
  CountryMap countries;
  std::string saved_account;
  std::string saved_password;
  bool completed = true;
  // What the core claims to be signed in with. It is independent of what a page typed, so a test
  // can tell which of the two was saved.
  std::string signed_in_mobile = "13800138000";
  std::string signed_in_password = "secret-1";
};
