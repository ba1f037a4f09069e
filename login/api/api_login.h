#pragma once

#include <functional>
#include <map>
#include <string>

#include "login/third_party_login_types.h"

// Login API path names and paths, as the login window hands them to the manager.
using LoginApiPathTable = std::map<std::string, std::string>;

using ClientConfigCallback = std::function<void(int code, const std::u16string& message,
                                                const std::string& force_login_third_sys)>;
// Asked on the reply's thread before a reply touches the signed-in records: false
// when the request's caller no longer wants it (a newer sign-in started).
using StillWanted = std::function<bool()>;
using VerifyCodeCallback =
    std::function<void(int code, const std::u16string& message, const std::string& type)>;

// The service's account API. Each call queues one request and returns; the reply
// handler runs on the UI-helper thread, fills the signed-in records on success
// (unless the caller no longer wants the reply) and then calls the completion
// (which may be empty) once.
class CApiLogin {
public:
  static constexpr char kSimpleInfoPath[] = "/scholar/simple/info";
  static constexpr char kResetPasswordPath[] = "/password/reset/1";
  static constexpr char kVerifyCodePath[] = "/v3/sms/vcode/";

  static void ApiLogin(const std::string& path, const std::string& mobile,
                       const std::string& password, const std::string& vcode,
                       const std::string& source, const std::string& country_id,
                       LoginResultCallback callback, StillWanted wanted = nullptr);
  static void ApiGetClientConfig(const std::string& path, ClientConfigCallback callback);
  static void ApiGetToken(const std::string& path, LoginResultCallback callback,
                          StillWanted wanted = nullptr);
  static void ApiGetSimpleInfo(const std::string& path, LoginResultCallback callback);
  static void ApiResetPassword(const std::string& path, const std::string& mobile,
                               const std::string& password, const std::string& vcode,
                               LoginResultCallback callback);
  // The reply is not read; nothing is called back.
  static void ApiLogout(const std::string& path);
  static void ApiGetVerifyCode(std::map<std::string, std::string>* headers, const std::string& path,
                               const std::string& mobile, const std::string& type,
                               VerifyCodeCallback callback);

  // The prefix (host and API context) of the code and password-reset requests;
  // empty sends them to the base API host.
  static void SetCodeHost(const std::string& host);
  static std::string GetCodeHost();
};
