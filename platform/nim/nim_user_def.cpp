/*
 * Parses mute and black list entries and relationship changes from the SDK's JSON.
 */
#include "platform/nim/nim_user_def.h"

#include "platform/nim/nim_json.h"

namespace nim {

MuteListInfo MuteListInfo::FromJson(const Json::Value& json) {
  // The values fill the fields by position, so reordering the struct's fields would swap the two
  // time tags without a compile error.
  return {GetString(json, "accid"), GetBool(json, "mute"), GetInt64(json, "create_timetag"),
          GetInt64(json, "update_timetag")};
}

BlackListInfo BlackListInfo::FromJson(const Json::Value& json) {
  return {GetString(json, "accid"), GetBool(json, "black"), GetInt64(json, "create_timetag"),
          GetInt64(json, "update_timetag")};
}

SpecialRelationshipChangeEvent SpecialRelationshipChangeEvent::FromJson(const Json::Value& json) {
  // The content stays as JSON, and the type is not checked against the known kinds.
  return {GetInt(json, "type"), Member(json, "content")};
}

std::vector<MuteListInfo> MuteListFromJson(const Json::Value& list) {
  std::vector<MuteListInfo> items;
  if (list.isArray()) {
    for (const Json::Value& item : list) {
      // Items are not filtered by shape, so the result has as many entries as the array.
      items.push_back(MuteListInfo::FromJson(item));
    }
  }
  return items;
}

std::vector<BlackListInfo> BlackListFromJson(const Json::Value& list) {
  std::vector<BlackListInfo> items;
  if (list.isArray()) {
    for (const Json::Value& item : list) {
      items.push_back(BlackListInfo::FromJson(item));
    }
  }
  return items;
}

}  // namespace nim
