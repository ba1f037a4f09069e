/*
 * Writes and reads the link texts as JSON. Reading checks the shape first and the value last, so a
 * caller has just the two known codes and 0 to handle.
 */
#include "lesson/window/link_message.h"

#include <json/value.h>

#include "foundation/json_parse.h"
#include "foundation/styled_json.h"

std::string LinkMessage::Write(int code, int64_t msg_time) {
  Json::Value root(Json::objectValue);
  root["code"] = code;
  root["msg"] = std::to_string(msg_time);
  return StyledJsonText(root);
}

int LinkMessage::ReadCode(const std::string& text) {
  Json::Value root;
  if (!ParseJson(text, &root) || !root.isObject()) {
    return 0;
  }
  // A missing "code" reads as a null value, which fails isInt just as the string "2" does.
  const Json::Value& code = root["code"];
  if (!code.isInt()) {
    return 0;
  }
  const int value = code.asInt();
  return value == kPeerLeft || value == kReconnected ? value : 0;
}
