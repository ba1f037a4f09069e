/*
 * Converts system messages from and to JSON. Reading expects an envelope with the message under
 * "content", while writing gives the flat message alone, so the output of one is not input for the
 * other.
 */
#include "platform/nim/nim_sysmsg_def.h"

#include "platform/nim/nim_json.h"

namespace nim {

SysMessage SysMessage::FromJson(int code, const Json::Value& json) {
  const Json::Value& body = Member(json, "content");
  SysMessage message;
  // The code handed in by the SDK is the fallback for the envelope's own.
  message.rescode = GetInt(json, "rescode", code);
  message.feature = GetInt(json, "feature");
  message.msg_type = GetInt(body, "msg_type");
  message.from_account = GetString(body, "from_account");
  message.to_account = GetString(body, "to_account");
  message.time = GetInt64(body, "time");
  message.msg_id = GetInt64(body, "msg_id");
  message.client_msg_id = GetString(body, "client_msg_id");
  message.attach = GetString(body, "attach");
  message.msg = GetString(body, "msg");
  return message;
}

Json::Value SysMessage::ToJsonValue() const {
  // Leaves out from_account, time, msg_id and the envelope's rescode and feature.
  Json::Value json(Json::objectValue);
  json["msg_type"] = msg_type;
  json["to_account"] = to_account;
  json["client_msg_id"] = client_msg_id;
  json["attach"] = attach;
  json["msg"] = msg;
  return json;
}

}  // namespace nim
