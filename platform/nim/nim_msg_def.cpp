/*
 * Turns IM messages and their reports into the SDK's JSON and back. Outgoing messages pass through
 * IMMessage::ToJsonValue, and MessageSetting::WriteTo can add sender settings to the same object.
 * Incoming JSON goes through the FromJson functions, with FromNotification unwrapping a received
 * message and MessagesFromJson choosing between the two for list items. The functions hold no
 * shared state, and the write side covers fewer fields than the read side, so a message written
 * and read again loses some of them.
 */
#include "platform/nim/nim_msg_def.h"

#include "platform/nim/nim_json.h"

namespace nim {

namespace {

void SetIfNotEmpty(Json::Value* json, const char* key, const std::string& value) {
  if (!value.empty()) {
    (*json)[key] = value;
  }
}

// Tests for 0 and above, not for truth, since 0 is a real setting: push_enable = 0 writes
// "push_enable": 0, while -1 leaves the key out.
void SetIfSet(Json::Value* json, const char* key, int value) {
  if (value >= 0) {
    (*json)[key] = value;
  }
}

}  // namespace

// Some JSON keys differ from the field names, as with need_offline and "offline_flag", so renaming
// a field must not change its key.
void MessageSetting::WriteTo(Json::Value* message) const {
  SetIfSet(message, "push_enable", push_enable);
  SetIfSet(message, "offline_flag", need_offline);
  SetIfSet(message, "cloud_history_flag", server_history_saved);
  SetIfSet(message, "roam_flag", roaming);
}

Json::Value IMMessage::ToJsonValue() const {
  // Leaves out from_client_type, from_nick, msg_id_server, log_status, rescode and feature, which
  // are filled on reading.
  Json::Value json(Json::objectValue);
  json["to_accid"] = to_accid;
  json["to_type"] = to_type;
  SetIfNotEmpty(&json, "from_id", from_id);
  json["client_msg_id"] = client_msg_id;
  json["msg_type"] = msg_type;
  SetIfNotEmpty(&json, "msg_body", msg_body);
  SetIfNotEmpty(&json, "msg_attach", msg_attach);
  SetIfNotEmpty(&json, "local_res_path", local_res_path);
  SetIfNotEmpty(&json, "talk_id", talk_id);
  SetIfNotEmpty(&json, "res_id", res_id);
  if (time > 0) {
    json["time"] = Json::Int64(time);
  }
  return json;
}

std::string IMMessage::ToJsonString() const { return WriteJson(ToJsonValue()); }

IMMessage IMMessage::FromJson(const Json::Value& json) {
  IMMessage message;
  message.to_accid = GetString(json, "to_accid");
  message.to_type = GetInt(json, "to_type");
  message.from_id = GetString(json, "from_id");
  message.from_client_type = GetInt(json, "from_client_type");
  message.from_nick = GetString(json, "from_nick");
  message.client_msg_id = GetString(json, "client_msg_id");
  message.msg_id_server = GetInt64(json, "msg_id_server");
  message.msg_type = GetInt(json, "msg_type");
  message.msg_body = GetString(json, "msg_body");
  message.msg_attach = GetString(json, "msg_attach");
  message.local_res_path = GetString(json, "local_res_path");
  message.talk_id = GetString(json, "talk_id");
  message.res_id = GetString(json, "res_id");
  message.time = GetInt64(json, "time");
  message.log_status = GetInt(json, "log_status");
  return message;
}

IMMessage IMMessage::FromNotification(const Json::Value& json) {
  // The message sits one level down, while rescode and feature are read from the outer object
  // after FromJson has built the rest.
  IMMessage message = FromJson(Member(json, "content"));
  message.rescode = GetInt(json, "rescode");
  message.feature = GetInt(json, "feature");
  return message;
}

bool ParseMessage(const std::string& json, IMMessage* message) {
  Json::Value value;
  const bool is_object = ReadJson(json, &value) && value.isObject();
  *message = IMMessage::FromJson(value);
  return is_object;
}

SendMessageArc SendMessageArc::FromJson(int code, const Json::Value& json) {
  SendMessageArc arc;
  // A "code" inside the JSON wins; the code argument is the fallback.
  arc.rescode = GetInt(json, "code", code);
  arc.talk_id = GetString(json, "talk_id");
  arc.msg_id = GetString(json, "client_msg_id");
  arc.msg_id_server = GetInt64(json, "msg_id_server");
  arc.msg_timetag = GetInt64(json, "msg_timetag");
  return arc;
}

MessageStatusChangedResult MessageStatusChangedResult::FromJson(int code, const Json::Value& json) {
  MessageStatusChangedResult result;
  // Reads "rescode" here, where SendMessageArc reads "code".
  result.rescode = GetInt(json, "rescode", code);
  const Json::Value& list = Member(json, "content");
  if (list.isArray()) {
    for (const Json::Value& item : list) {
      result.results.push_back(
          {GetString(item, "talk_id"), GetInt64(item, "msg_timetag"), GetInt(item, "status")});
    }
  }
  return result;
}

QueryMsglogResult QueryMsglogResult::FromJson(const Json::Value& json) {
  QueryMsglogResult result;
  result.msglogs = MessagesFromJson(Member(json, "content"));
  // Counts the messages kept, so a list of 20 items with one non-object gives 19.
  result.count = static_cast<int>(result.msglogs.size());
  result.source = GetInt(json, "source");
  return result;
}

std::vector<IMMessage> MessagesFromJson(const Json::Value& list) {
  const Json::Value& items = list.isObject() ? Member(list, "msgs") : list;
  std::vector<IMMessage> messages;
  if (!items.isArray()) {
    return messages;
  }
  for (const Json::Value& item : items) {
    if (!item.isObject()) {
      continue;
    }
    // An object under "content" marks the item as a receive notification; otherwise the item
    // itself is the message. One list may mix both forms.
    messages.push_back(Member(item, "content").isObject() ? IMMessage::FromNotification(item)
                                                          : IMMessage::FromJson(item));
  }
  return messages;
}

}  // namespace nim
