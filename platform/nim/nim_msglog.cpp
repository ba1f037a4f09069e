/*
 * Sends message log requests to the SDK and turns its JSON replies into typed callback arguments.
 * Each request checks its arguments, builds a parameter object and passes it with an SDK function
 * name to SdkCall::Operation, together with a reader made by ReadInto. Queries share QueryReply,
 * and the two batch operations share SessionOperation. Session id and type are captured with the
 * request and handed back from there, not read from the reply. Status changes come through a
 * registration instead of a request.
 */
#include "platform/nim/nim_msglog.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"

namespace nim {

namespace {

Json::Value SessionParams(const std::string& id, int to_type) {
  Json::Value params(Json::objectValue);
  params["id"] = id;
  params["to_type"] = to_type;
  return params;
}

SdkJsonCallback QueryReply(const MsgLog::QueryMsgCallback& callback, const std::string& id,
                           int to_type) {
  // Captures id and to_type by value, because the reply can arrive after the caller's strings are
  // gone. The tuple's order must match the parameters of QueryMsgCallback: code, id, type, result.
  return ReadInto(callback, [id, to_type](int code, const Json::Value& json) {
    return std::make_tuple(GetInt(json, "code", code), id, to_type,
                           QueryMsglogResult::FromJson(json));
  });
}

// An operation on a whole session, answered with the result code.
bool SessionOperation(const char* name, const std::string& id, int to_type,
                      const std::function<void(int, const std::string&, int)>& callback,
                      const std::string& json_extension) {
  // Returns before the SDK is called, so the callback does not run for an empty id; callers must
  // look at the return value.
  if (id.empty()) {
    return false;
  }
  SdkCall::Operation(name, SessionParams(id, to_type), json_extension,
                     ReadInto(callback, [id, to_type](int code, const Json::Value& json) {
                       // The reply's own "code" is preferred to the code argument. Both batch
                       // callbacks have this same signature, which lets them share one reader.
                       return std::make_tuple(GetInt(json, "code", code), id, to_type);
                     }));
  return true;
}

}  // namespace

bool MsgLog::QueryMsgAsync(const std::string& id, int to_type, int limit, int64_t anchor_time,
                           const QueryMsgCallback& callback, const std::string& json_extension) {
  // A limit of 0 or less is refused here along with an empty id, so neither reaches the SDK.
  if (id.empty() || limit < 1) {
    return false;
  }
  Json::Value params = SessionParams(id, to_type);
  params["limit"] = limit;
  // The cast picks jsoncpp's 64-bit integer type, so the time is not narrowed and the constructor
  // choice is not ambiguous on platforms where int64_t is a long.
  params["anchor_time"] = Json::Int64(anchor_time);
  SdkCall::Operation("nim_msglog_query_msg_async", params, json_extension,
                     QueryReply(callback, id, to_type));
  return true;
}

bool MsgLog::QueryMsgOnlineAsync(const std::string& id, int to_type, int limit, int64_t from_time,
                                 int64_t end_time, int64_t end_msg_id, bool reverse,
                                 bool need_save_to_local, const QueryMsgCallback& callback,
                                 const std::string& json_extension) {
  if (id.empty() || limit < 1) {
    return false;
  }
  // Times, end_msg_id and both flags go out as given; only the id and the limit are checked.
  Json::Value params = SessionParams(id, to_type);
  params["limit"] = limit;
  params["from_time"] = Json::Int64(from_time);
  params["end_time"] = Json::Int64(end_time);
  params["end_msg_id"] = Json::Int64(end_msg_id);
  params["reverse"] = reverse;
  params["need_save_to_local"] = need_save_to_local;
  SdkCall::Operation("nim_msglog_query_msg_online_async", params, json_extension,
                     QueryReply(callback, id, to_type));
  return true;
}

bool MsgLog::BatchStatusReadAsync(const std::string& id, int to_type,
                                  const BatchStatusReadCallback& callback,
                                  const std::string& json_extension) {
  return SessionOperation("nim_msglog_batch_status_read_async", id, to_type, callback,
                          json_extension);
}

bool MsgLog::BatchStatusDeleteAsync(const std::string& id, int to_type,
                                    const BatchStatusDeleteCallback& callback,
                                    const std::string& json_extension) {
  return SessionOperation("nim_msglog_batch_status_delete_async", id, to_type, callback,
                          json_extension);
}

bool MsgLog::WriteMsglogOnlyAsync(const std::string& account_id, int to_type,
                                  const std::string& msg_id, const IMMessage& message,
                                  bool need_update_session, const WriteMsglogCallback& callback,
                                  const std::string& json_extension) {
  if (account_id.empty()) {
    return false;
  }
  Json::Value params(Json::objectValue);
  // The session goes under "talk_id" here, not under "id" as in SessionParams, so that helper
  // cannot be used.
  params["talk_id"] = account_id;
  params["to_type"] = to_type;
  // Nested as a JSON object, not as text. ToJsonValue decides which fields are sent, so a
  // msg_id_server or log_status set on the message does not reach the log request.
  params["msg"] = message.ToJsonValue();
  params["need_update_session"] = need_update_session;
  SdkCall::Operation("nim_msglog_insert_msglog_async", params, json_extension,
                     ReadInto(callback, [msg_id](int code, const Json::Value& json) {
                       // msg_id is not part of the request; it is captured to tell the caller
                       // which write was answered.
                       return std::make_tuple(GetInt(json, "code", code), msg_id);
                     }));
  return true;
}

void MsgLog::RegMessageStatusChangedCb(const MessageStatusChangedCallback& callback,
                                       const std::string& json_extension) {
  SdkCall::Register("nim_msglog_reg_status_changed_cb", json_extension,
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      // The callback takes the whole result as one argument, so the tuple has one
                      // element. The code argument ends up in the result's rescode when the JSON
                      // has none.
                      return std::make_tuple(MessageStatusChangedResult::FromJson(code, json));
                    }));
}

}  // namespace nim
