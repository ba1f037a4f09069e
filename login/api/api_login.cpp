#include "login/api/api_login.h"

#include <utility>

#include "diagnostics/log/log_process_client_controller.h"
#include "foundation/guarded_value.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "login/jiyan_api_caller.h"
#include "login/login_account_info.h"
#include "login/third_party_logins.h"
#include "service/api_caller.h"
#include "service/api_settings.h"
#include "service/current_user_info.h"
#include "ui_kit/cef_data_cache.h"

namespace {

GuardedValue<std::string>& CodeHost() {
  static GuardedValue<std::string> host;
  return host;
}

// A member read as text: numbers as digits, booleans as words, anything missing,
// null or not text-like as the empty string.
std::string Text(const Json::Value& object, const char* name) {
  std::string text;
  if (!object.isObject() || !JsonToText(object[name], text)) {
    return std::string();
  }
  return text;
}

Json::Value Member(const Json::Value& object, const char* name) {
  return object.isObject() ? object[name] : Json::Value();
}

bool Flag(const Json::Value& object, const char* name) {
  const Json::Value value = Member(object, name);
  if (value.isBool()) {
    return value.asBool();
  }
  return value.isNumeric() && value.asDouble() != 0;
}

bool Wanted(const StillWanted& wanted) { return !wanted || wanted(); }

std::string WithCodeHost(const std::string& path) { return CApiLogin::GetCodeHost() + path; }

void Finish(const LoginResultCallback& callback, const ApiResult& result) {
  if (callback) {
    callback(result.code, UTF8ToUTF16(result.msg));
  }
}

void ApplySignIn(const Json::Value& data, const std::string& password) {
  const std::string token = Text(data, "token");
  const std::string auth = Text(data, "auth");
  ApiSettings::SetToken(token);
  ApiSettings::SetAuth(auth);
  CefDataCache::GetInstance()->SetValue("auth", auth);
  CefDataCache::GetInstance()->SetValue("token", token);
  const Json::Value user = Member(data, "user_info");
  GetLoginAccountInfo().SetSignIn(Text(user, "mobile"), password);
  CurrentUserInfo& info = CurrentUserInfo::GetInstance();
  info.SetUserId(Text(user, "user_id"));
  info.SetPortraitUrl(Text(user, "portrait_url"));
  info.SetName(UTF8ToUTF16(Text(user, "name")));
  info.SetProvinceId(Text(user, "province_id"));
  info.SetGender(Text(user, "gender"));
  info.SetIsCompleted(Flag(data, "is_completed"));
  SendLoginInfoToLogProcess(info.GetUserId());
}

void ApplyVendorTokens(const Json::Value& data) {
  LoginAccountInfo::VendorAccounts accounts;
  accounts.im_token = Text(data, "token");
  accounts.agora_user = Text(data, "agoraUser2");
  accounts.accid = Text(data, "accid");
  accounts.agora_signal_key = Text(data, "agoraUser2SignalKey");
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
  for (const auto& entry : clients) {
    if (BaseThirdPartyLogin* client = GetThirdPartyLogin(entry.first)) {
      client->SetLoginInfo(entry.second.first, entry.second.second);
    }
  }
}

void ApplySimpleInfo(const Json::Value& data) {
  const Json::Value grade = Member(data, "grade");
  const Json::Value province = Member(data, "province");
  CurrentUserInfo& info = CurrentUserInfo::GetInstance();
  info.SetName(UTF8ToUTF16(Text(data, "name")));
  info.SetPortraitUrl(Text(data, "portraitUrl"));
  info.SetGender(Text(data, "gender"));
  info.SetGradeName(UTF8ToUTF16(Text(grade, "name")));
  info.SetProvinceName(UTF8ToUTF16(Text(province, "name")));
  info.SetGradeId(Text(grade, "id"));
  info.SetProvinceId(Text(province, "id"));
}

}  // namespace

void CApiLogin::SetCodeHost(const std::string& host) { CodeHost().Set(host); }

std::string CApiLogin::GetCodeHost() { return CodeHost().Get(); }

void CApiLogin::ApiLogin(const std::string& path, const std::string& mobile,
                         const std::string& password, const std::string& vcode,
                         const std::string& source, const std::string& country_id,
                         LoginResultCallback callback, StillWanted wanted) {
  ApiParams params{{"mobile", mobile}, {"source", source}, {"countryId", country_id}};
  if (!password.empty()) {
    params["password"] = password;
  }
  if (!vcode.empty()) {
    params["vcode"] = vcode;
  }
  ApiCaller().AsyncPost(
      path, params,
      [password, callback, wanted](const ApiResult& result) {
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
        const std::string forced =
            result.IsSuccess() ? Text(result.data, "forceLoginThirdSys") : std::string();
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
  ApiCaller().AsyncGet(path, params, ApiResultCallback(), false);
}

void CApiLogin::ApiGetVerifyCode(std::map<std::string, std::string>* headers,
                                 const std::string& path, const std::string& mobile,
                                 const std::string& type, VerifyCodeCallback callback) {
  ApiParams params{{"mobile", mobile}, {"countryId", ""}, {"type", type}};
  JiYanApiCaller().AsyncGet(
      headers, WithCodeHost(path), &params,
      [type, callback](const ApiResult& result) {
        if (callback) {
          callback(result.code, UTF8ToUTF16(result.msg), type);
        }
      },
      false);
}
