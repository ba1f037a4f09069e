/*
 * Turns the SDK's JSON about login state into plain structs. Fields are read through the tolerant
 * readers of nim_json, so a missing or mistyped member becomes 0 or an empty text, and a list of
 * the wrong shape becomes an empty vector.
 */
#include "platform/nim/nim_client_def.h"

#include "platform/nim/nim_json.h"

namespace nim {

std::vector<std::string> StringsFromJson(const Json::Value& list) {
  std::vector<std::string> texts;
  if (!list.isArray()) {
    return texts;
  }
  for (const Json::Value& item : list) {
    // Skipping shifts positions: ["a", 1, "b"] gives two texts, with "b" at index 1.
    if (item.isString()) {
      texts.push_back(item.asString());
    }
  }
  return texts;
}

std::vector<OtherClientPres> OtherClientPres::ListFromJson(const Json::Value& list) {
  std::vector<OtherClientPres> clients;
  if (!list.isArray()) {
    return clients;
  }
  for (const Json::Value& item : list) {
    if (item.isObject()) {
      // An object without a usable client_type still counts as a client, with type 0.
      clients.push_back({GetInt(item, "client_type")});
    }
  }
  return clients;
}

LoginRes LoginRes::FromJson(int code, const Json::Value& json) {
  LoginRes res;
  res.res_code = GetInt(json, "code", code);
  res.login_step = GetInt(json, "login_step");
  res.account = GetString(json, "account");
  res.other_clients = OtherClientPres::ListFromJson(Member(json, "other_clients"));
  return res;
}

KickoutRes KickoutRes::FromJson(const Json::Value& json) {
  // The braces fill the fields in the order they are declared. Both are ints, so reordering them
  // in the struct would swap the values without a compile error.
  return {GetInt(json, "client_type"), GetInt(json, "reason")};
}

MultiSpotLoginRes MultiSpotLoginRes::FromJson(const Json::Value& json) {
  return {GetInt(json, "notify_type"), OtherClientPres::ListFromJson(Member(json, "clients"))};
}

KickOtherRes KickOtherRes::FromJson(int code, const Json::Value& json) {
  return {GetInt(json, "code", code), StringsFromJson(Member(json, "device_ids"))};
}

}  // namespace nim
