/*
 * Asks the service for the newest client and turns the JSON reply into an UpdateInfo. ApiGetUpdate
 * logs the reply, then hands its code and the parsed record to the callback, for failed calls too.
 */
#include "diagnostics/update/api_update.h"

#include <json/json.h>

#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_caller.h"
#include "service/api_result.h"

namespace {

// Only a string member counts as text; anything else reads as empty.
std::string ReadText(const Json::Value& data, const char* name) {
  const Json::Value& value = data[name];
  return value.isString() ? value.asString() : std::string();
}

bool ReadForce(const Json::Value& data) {
  const Json::Value& value = data["b_force"];
  if (value.isBool()) {
    return value.asBool();
  }
  // The flag may also come as a number: 1 forces, 0 does not. A string such as "1" counts as not
  // forced.
  if (value.isNumeric()) {
    return value.asDouble() != 0.0;
  }
  return false;
}

}  // namespace

UpdateInfo CApiUpdate::ParseUpdateInfo(const ApiResult& result) {
  UpdateInfo info;
  const Json::Value data = result.GetData();
  // Looking up a member by name is valid only on a JSON object (or null), so other data is turned
  // away before the reads below.
  if (!result.IsSuccess() || !data.isObject()) {
    return info;
  }
  info.version = ReadText(data, "version");
  info.updateLog = ReadText(data, "updateLog");
  info.patchUrl = ReadText(data, "patchUrl");
  info.patchSha256 = ReadText(data, "patchSha256");
  info.force = ReadForce(data);
  return info;
}

void CApiUpdate::ApiGetUpdate(const Callback& callback) {
  ApiParams params;
  ApiCaller().AsyncGet(
      "/app/version/winpc", params,
      [callback](const ApiResult& result) {
        Json::FastWriter writer;
        LOG_LINE(LV_INF, u"CApiUpdate::ApiGetUpdate result: {0}")
            .AppendString(writer.write(result.GetData()));
        if (callback) {
          callback(result.code, ParseUpdateInfo(result));
        }
      },
      false);
}
