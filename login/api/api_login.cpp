/*
 * Sends the account requests and spreads their replies over the records the rest of the program
 * reads. A sign-in reply fills the API settings, the CEF cache, the login account and the current
 * user; the token reply then fills the vendor accounts and hands each log-in client its
 * credentials. Records are written before the completion runs, so a completion may read them or
 * start the next request. Failed replies change no record but still reach the completion.
 */
#include "login/api/api_login.h"

#include <utility>

#include "diagnostics/log/log_process_client_controller.h"
#include "foundation/guarded_value.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "login/jiyan_api_caller.h"
#include "login/login_account_info.h"
#include "login/third_party_logins.h"
#include "service/api/reply_members.h"
#include "service/api_caller.h"
#include "service/api_settings.h"
#include "service/current_user_info.h"
#include "ui_kit/cef_data_cache.h"

namespace {

using ReplyMembers::TextOf;
using ReplyMembers::WideOf;

// Created on first use, so a call during static initialisation finds it ready.
GuardedValue<std::string>& CodeHost() {
  static GuardedValue<std::string> host;
  return host;
}

// Indexing a JsonCpp value that is neither an object nor null is an error, so anything but an
// object yields a null value here. That lets callers reach into a reply without checking its
// shape.
Json::Value Member(const Json::Value& object, const char* name) {
  return object.isObject() ? object[name] : Json::Value();
}

// Accepts a boolean or a number: true, 1 and 0.5 count as set, while 0, a missing member and the
// text "true" do not.
bool Flag(const Json::Value& object, const char* name) {
  const Json::Value value = Member(object, name);
  if (value.isBool()) {
    return value.asBool();
  }
  return value.isNumeric() && value.asDouble() != 0;
}

// An empty function means the caller set no condition, so the reply is wanted.
bool Wanted(const StillWanted& wanted) { return !wanted || wanted(); }

// Joined without a separator, so the path has to bring its own leading slash, as in
// "/password/reset/1".
std::string WithCodeHost(const std::string& path) { return CApiLogin::GetCodeHost() + path; }

// Runs for failed and for unwanted replies too. An unwanted reply that succeeded still reports its
// success code although no record was written, so the caller must do its own check for a newer
// sign-in.
void Finish(const LoginResultCallback& callback, const ApiResult& result) {
  if (callback) {
    callback(result.code, UTF8ToUTF16(result.msg));
  }
}

void ApplySignIn(const Json::Value& data, const std::string& password) {
  const std::string token = TextOf(data, "token");
  const std::string auth = TextOf(data, "auth");
  ApiSettings::SetToken(token);
  ApiSettings::SetAuth(auth);
  CefDataCache::GetInstance()->SetValue("auth", auth);
  CefDataCache::GetInstance()->SetValue("token", token);
  const Json::Value user = Member(data, "user_info");
  // The password comes from the request, not the reply; after a sign-in by code alone it is empty
  // and replaces the one kept before.
  GetLoginAccountInfo().SetSignIn(TextOf(user, "mobile"), password);
  CurrentUserInfo& info = CurrentUserInfo::GetInstance();
  info.SetUserId(TextOf(user, "user_id"));
  info.SetPortraitUrl(TextOf(user, "portrait_url"));
  info.SetName(WideOf(user, "name"));
  info.SetProvinceId(TextOf(user, "province_id"));
  info.SetGender(TextOf(user, "gender"));
  info.SetIsCompleted(Flag(data, "is_completed"));
  // Comes after SetUserId, because it reads the id back from the record.
  SendLoginInfoToLogProcess(info.GetUserId());
}

void ApplyVendorTokens(const Json::Value& data) {
  LoginAccountInfo::VendorAccounts accounts;
  accounts.im_token = TextOf(data, "token");
  accounts.agora_user = TextOf(data, "agoraUser2");
  accounts.accid = TextOf(data, "accid");
  accounts.agora_signal_key = TextOf(data, "agoraUser2SignalKey");
  // The reply has no ZEGO members: ZEGO signs in under the Agora user.
  accounts.zego_user = accounts.agora_user;
  accounts.zego_token = accounts.agora_user;
  GetLoginAccountInfo().SetVendorAccounts(accounts);
  LOG_LINE(LV_INF, u"CApiLogin::ApiGetToken nim accid: {0}, agora user{1} ")
      .AppendString(accounts.accid)
      .AppendString(accounts.agora_user);
  const std::pair<ThirdPartyLoginType, std::pair<std::string, std::string>> clients[] = {
      {kLoginAgora, {accounts.agora_user, accounts.agora_signal_key}},
      {kLoginNetease, {accounts.accid, accounts.im_token}},
      {kLoginZego, {accounts.zego_user, accounts.zego_token}},
  };
  // Each client gets its account first and its token second. A type without a client is skipped,
  // and the others still get theirs.
  for (const auto& entry : clients) {
    if (BaseThirdPartyLogin* client = GetThirdPartyLogin(entry.first)) {
      client->SetLoginInfo(entry.second.first, entry.second.second);
    }
  }
}

// Overwrites the name, portrait, gender and province id that ApplySignIn also sets, so the later
// reply wins. This reply spells the portrait member "portraitUrl", the sign-in reply
// "portrait_url".
void ApplySimpleInfo(const Json::Value& data) {
  const Json::Value grade = Member(data, "grade");
  const Json::Value province = Member(data, "province");
  CurrentUserInfo& info = CurrentUserInfo::GetInstance();
  info.SetName(WideOf(data, "name"));
  info.SetPortraitUrl(TextOf(data, "portraitUrl"));
  info.SetGender(TextOf(data, "gender"));
  info.SetGradeName(WideOf(grade, "name"));
  info.SetProvinceName(WideOf(province, "name"));
  info.SetGradeId(TextOf(grade, "id"));
  info.SetProvinceId(TextOf(province, "id"));
}

}  // namespace

void CApiLogin::SetCodeHost(const std::string& host) { CodeHost().Set(host); }

std::string CApiLogin::GetCodeHost() { return CodeHost().Get(); }

void CApiLogin::ApiLogin(const std::string& path, const std::string& mobile,
                         const std::string& password, const std::string& vcode,
                         const std::string& source, const std::string& country_id,
                         LoginResultCallback callback, StillWanted wanted) {
  ApiParams params{{"mobile", mobile}, {"source", source}, {"countryId", country_id}};
  // An empty password or code is left out of the request altogether, so the service sees only the
  // credential the user gave.
  if (!password.empty()) {
    params["password"] = password;
  }
  if (!vcode.empty()) {
    params["vcode"] = vcode;
  }
  ApiCaller().AsyncPost(
      path, params,
      [password, callback, wanted](const ApiResult& result) {
        // The question is put only after a success and when the reply arrives, not when the
        // request is sent. A sign-in started in between can therefore keep an old reply out of the
        // records.
        if (result.IsSuccess() && Wanted(wanted)) {
          ApplySignIn(result.data, password);
        }
        Finish(callback, result);
      },
      false);
}

void CApiLogin::ApiGetClientConfig(const std::string& path, ClientConfigCallback callback) {
  ApiParams params;
  ApiCaller().AsyncGet(
      path, params,
      [callback](const ApiResult& result) {
        // Stays empty after a failure, so the completion must look at the code before it reads a
        // meaning into it.
        const std::string forced =
            result.IsSuccess() ? TextOf(result.data, "forceLoginThirdSys") : std::string();
        if (callback) {
          callback(result.code, UTF8ToUTF16(result.msg), forced);
        }
      },
      false);
}

void CApiLogin::ApiGetToken(const std::string& path, LoginResultCallback callback,
                            StillWanted wanted) {
  ApiParams params;
  ApiCaller().AsyncGet(
      path, params,
      [callback, wanted](const ApiResult& result) {
        if (result.IsSuccess() && Wanted(wanted)) {
          ApplyVendorTokens(result.data);
        }
        Finish(callback, result);
      },
      false);
}

void CApiLogin::ApiGetSimpleInfo(const std::string& path, LoginResultCallback callback) {
  ApiParams params;
  ApiCaller().AsyncGet(
      path, params,
      [callback](const ApiResult& result) {
        if (result.IsSuccess()) {
          ApplySimpleInfo(result.data);
        }
        Finish(callback, result);
      },
      false);
}

void CApiLogin::ApiResetPassword(const std::string& path, const std::string& mobile,
                                 const std::string& password, const std::string& vcode,
                                 LoginResultCallback callback) {
  ApiParams params{{"mobile", mobile}, {"password", password}, {"vcode", vcode}};
  ApiCaller().AsyncPost(
      WithCodeHost(path), params, [callback](const ApiResult& result) { Finish(callback, result); },
      false);
}

void CApiLogin::ApiLogout(const std::string& path) {
  ApiParams params;
  // The empty callback means a failed log-out goes unnoticed by the caller.
  ApiCaller().AsyncGet(path, params, ApiResultCallback(), false);
}

void CApiLogin::ApiGetVerifyCode(std::map<std::string, std::string>* headers,
                                 const std::string& path, const std::string& mobile,
                                 const std::string& type, VerifyCodeCallback callback) {
  ApiParams params{{"mobile", mobile}, {"countryId", ""}, {"type", type}};
  // The headers must not be null: the call looks up the captcha values there and adds missing
  // ones. Headers and params are used only until it returns, so passing the address of a local is
  // fine.
  JiYanApiCaller().AsyncGet(
      headers, WithCodeHost(path), &params,
      [type, callback](const ApiResult& result) {
        if (callback) {
          // The type is handed back so that one completion can tell apart the requests it serves.
          callback(result.code, UTF8ToUTF16(result.msg), type);
        }
      },
      false);
}
