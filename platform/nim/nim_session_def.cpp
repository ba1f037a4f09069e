/*
 * Reads session JSON into plain structs, field by field. The list reader uses
 * SessionData::FromJson for its elements, and nim_session.cpp uses the same reader for
 * single-session answers.
 */
#include "platform/nim/nim_session_def.h"

#include "platform/nim/nim_json.h"

namespace nim {

SessionData SessionData::FromJson(const Json::Value& json) {
  SessionData session;
  session.id = GetString(json, "id");
  session.type = GetInt(json, "type");
  session.unread_count = GetInt(json, "unread_count");
  session.command = GetString(json, "command");
  session.msg_client_id = GetString(json, "msg_client_id");
  session.msg_server_id = GetInt64(json, "msg_server_id");
  session.msg_from_account = GetString(json, "msg_from_account");
  session.msg_time = GetInt64(json, "msg_time");
  session.msg_type = GetInt(json, "msg_type");
  session.msg_body = GetString(json, "msg_body");
  session.msg_attach = GetString(json, "msg_attach");
  session.placed_on_top = GetBool(json, "top");
  return session;
}

SessionDataList SessionDataList::FromJson(const Json::Value& json) {
  SessionDataList list;
  // Taken from the answer, not summed over the sessions below.
  list.unread_count = GetInt(json, "total_unread");
  const Json::Value& sessions = Member(json, "sessions");
  if (sessions.isArray()) {
    for (const Json::Value& item : sessions) {
      // Elements that aren't objects are skipped, so three elements with one string among them
      // give two sessions and a count of 2.
      if (item.isObject()) {
        list.sessions.push_back(SessionData::FromJson(item));
      }
    }
  }
  list.count = static_cast<int>(list.sessions.size());
  return list;
}

}  // namespace nim
