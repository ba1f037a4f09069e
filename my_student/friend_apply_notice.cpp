#include "my_student/friend_apply_notice.h"

#include <json/value.h>

#include "foundation/convert_util.h"
#include "foundation/json_parse.h"

namespace {

// "type" as text: a string as it is, an integer in decimal, anything else empty.
std::string ApplyNoticeType(const Json::Value& root) {
  const Json::Value& type = root["type"];
  if (type.isString()) {
    return type.asString();
  }
  if (type.isIntegral()) {
    return type.isInt64() ? std::to_string(type.asInt64()) : std::to_string(type.asUInt64());
  }
  return std::string();
}

}  // namespace

bool IsNewFriendApplyContent(const std::string& content) {
  if (!IsJsonObjectText(content)) {
    return false;
  }
  Json::Value root;
  return ParseJson(content, &root) && root.isObject() && ApplyNoticeType(root) == "2";
}
