/*
 * Forwards start-up, login, logout and the login-state notifications to SDK functions found by
 * name. Init loads the library and Cleanup unloads it, so the other calls belong between the two.
 * Login and Logout send their arguments as a JSON object, while the registrations pass only the
 * extension text. Answers come back as a code and a JSON value, which a small lambda per call
 * turns into the arguments of the caller's callback.
 */
#include "platform/nim/nim_client.h"

#include <cstdlib>

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"
#include "platform/nim/nim_sdk_library.h"
#include "platform/nim/nim_tools.h"

namespace nim {

namespace {

extern "C" {
// These signatures must match the SDK's exports exactly: the resolved address is cast to them
// unchecked, so a mismatch compiles and then misbehaves at the call.
typedef bool (*InitFunction)(const char* app_key, const char* app_data_dir, const char* install_dir,
                             const char* config_json);
typedef void (*CleanupFunction)(const char* json_extension);
}

// Shared by Login and RegReloginCb, whose replies have the same form. FromJson leaves relogin
// false, so the flag set here is what tells an automatic re-login from a requested one.
SdkJsonCallback LoginResultCallback(const Client::LoginCallback& callback, bool relogin) {
  return ReadInto(callback, [relogin](int code, const Json::Value& json) {
    LoginRes res = LoginRes::FromJson(code, json);
    res.relogin = relogin;
    return std::make_tuple(res);
  });
}

}  // namespace

// A false result has three sources: the library did not load, the export was not found, or the
// SDK's own function returned false.
bool Client::Init(const std::string& app_key, const std::string& app_data_dir,
                  const std::string& install_dir, const SDKConfig& config) {
  if (!SdkLibrary::Load()) {
    return false;
  }
  auto function = reinterpret_cast<InitFunction>(SdkLibrary::Resolve("nim_client_init"));
  if (function == nullptr) {
    return false;
  }
  Json::Value json(Json::objectValue);
  json["hub_address"] = config.hub_address;
  json["ca_file"] = config.ca_file;
  json["db_encrypt_key"] = config.db_encrypt_key;
  json["client_type"] = config.client_type;
  // Each account's local data, its message log among it, lies below the tools' folder.
  char* data_dir = nim_tool_get_local_appdata_dir();
  json["data_dir"] = data_dir;
  // Json::Value has made its own copy of the text, so the buffer can be released before the
  // configuration is written.
  std::free(data_dir);
  // The temporary strings behind these pointers live until the call returns, no longer.
  return function(app_key.c_str(), app_data_dir.c_str(), install_dir.c_str(),
                  WriteJson(json).c_str());
}

void Client::Cleanup(const std::string& json_extension) {
  auto function = reinterpret_cast<CleanupFunction>(SdkLibrary::Resolve("nim_client_cleanup"));
  // Without the export neither the log line nor the unload happens.
  if (function == nullptr) {
    return;
  }
  // This must run before Unload, since the pointer leads into the library's code and is dead once
  // that is gone.
  function(json_extension.c_str());
  SdkLibrary::Log(kSdkLogInfo, "client cleanup", {});
  SdkLibrary::Unload();
}

void Client::Login(const std::string& app_key, const std::string& account, const std::string& token,
                   const LoginCallback& callback, const std::string& json_extension) {
  Json::Value params(Json::objectValue);
  params["app_key"] = app_key;
  params["account"] = account;
  params["token"] = token;
  // A login reports several steps through one callback, hence SteppedOperation; Logout has a
  // single answer and uses Operation.
  SdkCall::SteppedOperation("nim_client_login", params, json_extension,
                            LoginResultCallback(callback, false));
}

void Client::Logout(int logout_type, const LogoutCallback& callback,
                    const std::string& json_extension) {
  Json::Value params(Json::objectValue);
  params["logout_type"] = logout_type;
  SdkCall::Operation("nim_client_logout", params, json_extension,
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       // The code inside the reply wins, and the one passed beside it is only the
                       // fallback: {"code": 5} with code 0 gives 5, while {} gives 0.
                       return std::make_tuple(GetInt(json, "code", code));
                     }));
}

void Client::RegReloginCb(const LoginCallback& callback, const std::string& json_extension) {
  SdkCall::Register("nim_client_reg_auto_relogin_cb", json_extension,
                    LoginResultCallback(callback, true));
}

void Client::RegKickoutCb(const KickoutCallback& callback, const std::string& json_extension) {
  SdkCall::Register("nim_client_reg_kickout_cb", json_extension,
                    ReadInto(callback, [](int, const Json::Value& json) {
                      // KickoutRes has no place for a result code, so the first argument is
                      // ignored.
                      return std::make_tuple(KickoutRes::FromJson(json));
                    }));
}

void Client::RegDisconnectCb(const DisconnectCallback& callback,
                             const std::string& json_extension) {
  // DisconnectCallback takes no arguments, so the tuple is empty and both code and JSON are
  // dropped.
  SdkCall::Register("nim_client_reg_disconnect_cb", json_extension,
                    ReadInto(callback, [](int, const Json::Value&) { return std::make_tuple(); }));
}

void Client::RegMultispotLoginCb(const MultiSpotLoginCallback& callback,
                                 const std::string& json_extension) {
  SdkCall::Register("nim_client_reg_multispot_login_notify_cb", json_extension,
                    ReadInto(callback, [](int, const Json::Value& json) {
                      return std::make_tuple(MultiSpotLoginRes::FromJson(json));
                    }));
}

void Client::RegKickOtherClientCb(const KickOtherCallback& callback,
                                  const std::string& json_extension) {
  SdkCall::Register("nim_client_reg_kickout_other_client_cb", json_extension,
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      // The code goes along as the fallback for a reply that carries none of its
                      // own.
                      return std::make_tuple(KickOtherRes::FromJson(code, json));
                    }));
}

}  // namespace nim
