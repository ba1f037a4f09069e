/*
 * Sends usage events as signed form posts and logs how each went. ReportBuryPointEvent builds the
 * name and properties, then ApiLoginBuryPoint adds the user, client and time fields and hands the
 * map to ApiCaller.
 */
#include "service/api/api_bury_point.h"

#include <json/value.h>

#include "foundation/app_config.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/system_report.h"
#include "service/api_settings.h"
#include "service/current_user_info.h"
#include "service/https_client.h"
#include "service/server_time_manager.h"

namespace {

// Read afresh for every event.
std::string ReadInstallSource() {
  return UTF16ToUTF8(ReadRegistryString(u"SOFTWARE\\VexaLore", u"app_source_tea"));
}

}  // namespace

// Takes its own copy of the map, so the added fields do not reach the caller. They must be in
// place before AsyncPostSigned, whose signature covers them.
void ApiBuryPoint::ApiLoginBuryPoint(ApiParams params) {
  // Copied out for the completion, which runs after this function's map is gone.
  std::string eventName = params["event_name"];
  params["source"] = ReadInstallSource();
  params["version"] = ApiSettings::version;
  params["user_id"] = CurrentUserInfo::GetInstance().GetUserId();
  params["user_type"] = CurrentUserInfo::GetInstance().GetUserType();
  params["user_agent"] = BuildUserAgent();
  params["client_type"] = "pc";
  int64_t timestamp =
      ServerTimeManager::GetInstance().GetServerTime(ServerTimeManager::TimeCallback());
  // A server time of 0 counts as not known, and the local clock stands in, cut from milliseconds
  // to seconds: 1700000000123 becomes 1700000000.
  if (timestamp == 0) {
    timestamp = static_cast<int64_t>(GetCurrentTimeMs() / 1000);
  }
  params["timestamp"] = std::to_string(timestamp);
  std::string url = AppConfig::GetHost("BURIALPOINT_HOST") + "/analysis/external/report/vexa";
  std::string secretKey = AppConfig::GetAppKey("BURIALPOINT_SECRET_KEY");
  ApiCaller().AsyncPostSigned(
      url, params,
      [eventName](const ApiResult& result) {
        if (result.IsSuccess()) {
          LOG_LINE(LV_INF, u"ApiBuryPoint::ApiLoginBuryPoint success, {0}").AppendString(eventName);
        } else {
          LOG_LINE(LV_INF, u"ApiBuryPoint::ApiLoginBuryPoint fail, {0}, code {1}")
              .AppendString(eventName)
              .AppendInt64(result.code);
        }
      },
      secretKey);
}

void ReportBuryPointEvent(std::string name) {
  ApiParams params;
  params["event_name"] = name;
  Json::Value properties(Json::objectValue);
  properties[name] = "";
  params["event_properties"] = ToCompactJson(properties);
  ApiBuryPoint::ApiLoginBuryPoint(params);
}
