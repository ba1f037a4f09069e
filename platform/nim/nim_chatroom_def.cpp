/*
 * Fills the chat room records from the SDK's JSON objects, one key per field. Each parser assigns
 * every field it handles, so parsing into a used record replaces those old values. The key texts
 * are the SDK's and often differ from the field names, so renaming a field must leave its key
 * alone.
 */
#include "platform/nim/nim_chatroom_def.h"

#include "platform/nim/nim_json.h"

namespace nim_chatroom {

namespace {

using nim::GetBool;
using nim::GetInt;
using nim::GetInt64;
using nim::GetString;

std::list<std::string> Texts(const Json::Value& values, const char* key) {
  std::list<std::string> texts;
  const Json::Value& list = nim::Member(values, key);
  if (list.isArray()) {
    for (const Json::Value& item : list) {
      // An entry that isn't a string becomes an empty text and is not skipped, which keeps
      // positions: ["a", 3, "c"] gives "a", "", "c". The nick and id lists of a notification can
      // thus still be matched by index.
      texts.push_back(item.isString() ? item.asString() : std::string());
    }
  }
  return texts;
}

}  // namespace

void ChatRoomMessage::ParseFromJsonValue(const Json::Value& values) {
  room_id_ = GetInt64(values, "room_id");
  from_id_ = GetString(values, "from_id");
  timetag_ = GetInt64(values, "time");
  from_client_type_ = GetInt(values, "from_client_type");
  from_nick_ = GetString(values, "from_nick");
  // This key is spelled differently from "avatar" in the member record; each is matched exactly as
  // written.
  from_avatar_ = GetString(values, "from_avator");
  from_ext_ = GetString(values, "from_ext");
  msg_type_ = GetInt(values, "msg_type");
  msg_attach_ = GetString(values, "msg_attach");
  client_msg_id_ = GetString(values, "client_msg_id");
  local_res_path_ = GetString(values, "local_res_path");
  local_res_id_ = GetString(values, "res_id");
}

void ChatRoomInfo::ParseFromJsonValue(const Json::Value& values) {
  id_ = GetInt64(values, "id");
  name_ = GetString(values, "name");
  announcement_ = GetString(values, "announcement");
  broadcast_url_ = GetString(values, "broadcast_url");
  creator_id_ = GetString(values, "creator_id");
  valid_flag_ = GetInt(values, "valid_flag");
  ext_ = GetString(values, "ext");
  online_count_ = GetInt(values, "online_count");
}

void ChatRoomMemberInfo::ParseFromJsonValue(const Json::Value& values) {
  room_id_ = GetInt64(values, "room_id");
  account_id_ = GetString(values, "account_id");
  type_ = GetInt(values, "type");
  nick_ = GetString(values, "nick");
  avatar_ = GetString(values, "avatar");
  ext_ = GetString(values, "ext");
  // Read as an integer, so state_ holds a number and not a bool.
  state_ = GetInt(values, "is_online");
  enter_timetag_ = GetInt64(values, "enter_timetag");
}

void ChatRoomNotification::ParseFromJsonValue(const Json::Value& values) {
  id_ = GetInt(values, "id");
  ext_ = GetString(values, "ext");
  operator_id_ = GetString(values, "operator");
  // Several keys of this record are in camel case, unlike those of the other records, and JSON
  // keys are case-sensitive.
  operator_nick_ = GetString(values, "opeNick");
  target_nick_ = Texts(values, "tarNick");
  target_ids_ = Texts(values, "target");
  mute_duration_ = GetInt64(values, "muteDuration");
  muted_ = GetBool(values, "muted");
  temp_muted_ = GetBool(values, "tempMuted");
  // The temporary mute has its own flag and duration, read from "tempMuted" and "muteTtl", apart
  // from "muted" and "muteDuration".
  temp_mute_duration_ = GetInt64(values, "muteTtl");
}

}  // namespace nim_chatroom
