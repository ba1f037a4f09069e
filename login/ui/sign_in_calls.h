#pragma once

#include <functional>
#include <string>

#include "login/api/api_login.h"
#include "service/global_config.h"
#include "service/server_config.h"

// What the sign-in windows ask of the sign-in core and the service, in one
// table, so that widget tests play the other side. Results may come on any
// thread; the windows carry them to the GUI thread themselves.
struct SignInCalls {
  using LoginCall = std::function<void(
      const std::string& mobile, const std::string& secret, LoginResultCallback on_success,
      LoginResultCallback on_failure, const std::string& country_id)>;
  using SavedAccountCallback =
      std::function<void(const std::string& account, const std::string& password)>;

  LoginCall login_by_passwd;
  LoginCall login_by_code;
  std::function<void()> logout_current_account;
  std::function<void()> logout_all_clients;
  std::function<void(const std::string& path, const std::string& mobile,
                     const std::string& password, const std::string& vcode,
                     LoginResultCallback callback)>
      reset_password;
  std::function<void(const ServerConfig::CaptchaCallback& callback)> get_captcha_enabled;
  std::function<void(const std::string& path, const std::string& mobile, const std::string& type,
                     VerifyCodeCallback callback)>
      get_verify_code;
  std::function<void(const std::string& result)> set_geetest_param;
  std::function<CountryMap()> country_map;
  // The saved account is read and written off the GUI thread (the password is
  // in the secret store, which may block).
  std::function<void(SavedAccountCallback callback)> load_saved_account;
  std::function<void(const std::string& account, const std::string& password)> save_account;
  // Whether the signed-in teacher's profile is complete.
  std::function<bool()> profile_completed;
  // The login window opens: the sign-in core gets its paths, source, code host
  // and vendor keys, and the item lists, area codes and client configuration
  // are asked for.
  std::function<void()> prepare_sign_in;
  // Signed in: the teacher's simple information is asked for and the user type
  // set before the main window opens.
  std::function<void()> enter_main_window;
  // The mobile number and password the last sign-in used.
  std::function<void(std::string* mobile, std::string* password)> signed_in_account;
};

// The table the windows use: the real calls unless a test set others.
const SignInCalls& GetSignInCalls();
// Replaces the table; an empty one restores the real calls.
void SetSignInCalls(const SignInCalls& calls);
