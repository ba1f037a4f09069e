/*
 * Sends the recent-session requests and turns their JSON answers into SessionData values. The
 * three methods that act on one session build their parameters with SessionParams and go through
 * SessionOperation, which checks the id and reads the shared answer form. The query for the whole
 * list goes straight to SdkCall::Operation, as it has no id to check.
 */
#include "platform/nim/nim_session.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"

namespace nim {

namespace {

bool SessionOperation(const char* name, Json::Value params,
                      const Session::ChangedCallback& callback, const std::string& json_extension) {
  // True means just that the id was not empty and the request was passed on; whether it succeeded
  // comes through the callback's code.
  if (GetString(params, "id").empty()) {
    return false;
  }
  SdkCall::Operation(
      name, params, json_extension, ReadInto(callback, [](int code, const Json::Value& json) {
        // What changed the session stands beside it in the answer.
        SessionData session = SessionData::FromJson(Member(json, "session"));
        // Replaces the command that FromJson took from inside the "session" object with the outer
        // one.
        session.command = GetString(json, "command");
        return std::make_tuple(GetInt(json, "code", code), session, GetInt(json, "total_unread"));
      }));
  return true;
}

Json::Value SessionParams(int to_type, const std::string& id) {
  Json::Value params(Json::objectValue);
  params["to_type"] = to_type;
  params["id"] = id;
  return params;
}

}  // namespace

void Session::QueryAllRecentSessionAsync(const QueryChangedCallback& callback,
                                         const std::string& json_extension) {
  SdkCall::Operation("nim_session_query_all_recent_session_async", Json::Value(Json::objectValue),
                     json_extension, ReadInto(callback, [](int, const Json::Value& json) {
                       SessionDataList list = SessionDataList::FromJson(json);
                       // The total goes first to match QueryChangedCallback. The SDK's code is
                       // ignored, so the callback can't tell a failed query by a code.
                       return std::make_tuple(list.unread_count, list);
                     }));
}

bool Session::DeleteRecentSession(int to_type, const std::string& id,
                                  const ChangedCallback& callback,
                                  const std::string& json_extension) {
  return SessionOperation("nim_session_delete_recent_session_async", SessionParams(to_type, id),
                          callback, json_extension);
}

bool Session::SetSessionTop(int to_type, const std::string& id, bool top,
                            const ChangedCallback& callback, const std::string& json_extension) {
  Json::Value params = SessionParams(to_type, id);
  // Added to the common to_type and id; false asks for the session to be taken off the top.
  params["top"] = top;
  return SessionOperation("nim_session_set_top", params, callback, json_extension);
}

bool Session::SetUnreadCountZeroAsync(int to_type, const std::string& id,
                                      const ChangedCallback& callback,
                                      const std::string& json_extension) {
  return SessionOperation("nim_session_set_unread_count_zero_async", SessionParams(to_type, id),
                          callback, json_extension);
}

}  // namespace nim
