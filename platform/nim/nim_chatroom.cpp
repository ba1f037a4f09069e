/*
 * Turns typed chat room calls into SDK operations with JSON parameters, and the SDK's JSON answers
 * back into typed callback arguments. Entering takes two steps: RequestEnter fetches the enter
 * data, which the caller then passes to Enter. Enter, Exit and SendMsg take no callback of their
 * own, so the Reg callbacks should be set before them. Queries carry their own callback, and most
 * of these remember the room id themselves. The class keeps no state.
 */
#include "platform/nim/nim_chatroom.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"
#include "platform/nim/nim_sdk_functions.h"
#include "platform/nim/nim_sdk_library.h"

namespace nim_chatroom {

namespace {

using nim::GetInt;
using nim::GetInt64;
using nim::Member;
using nim::SdkCall;
using nim::SwitchFunction;

// Used for Init and Cleanup, which take one JSON text and return a bool. False covers both a
// missing function and a refusal; Cleanup ignores it.
bool Switch(const char* name, const std::string& json_extension) {
  auto function = reinterpret_cast<SwitchFunction>(nim::SdkLibrary::Resolve(name));
  return function != nullptr && function(json_extension.c_str());
}

Json::Value RoomParams(int64_t room_id) {
  Json::Value params(Json::objectValue);
  // The cast selects Json::Value's 64-bit integer constructor, whichever built-in type int64_t
  // stands for on the platform.
  params["room_id"] = static_cast<Json::Int64>(room_id);
  return params;
}

// Works for a record type that can be default-constructed and has ParseFromJsonValue. The parse
// runs whatever the result code was, so a callback should look at its error code before it relies
// on the record.
template <typename Record>
Record Read(const Json::Value& json, const char* key) {
  Record record;
  record.ParseFromJsonValue(Member(json, key));
  return record;
}

nim::SdkJsonCallback ReadMembers(int64_t room_id, const ChatRoom::GetMembersCallback& callback) {
  // room_id is captured by value because the answer can arrive after the calling method has
  // returned. The callback gets the id that was asked for, not one read from the answer.
  return nim::ReadInto(callback, [room_id](int code, const Json::Value& json) {
    std::list<ChatRoomMemberInfo> members;
    const Json::Value& list = Member(json, "members");
    // Iterating a JSON object would walk its field values as if they were members. Anything but an
    // array gives an empty list, and the callback still gets the code.
    if (list.isArray()) {
      for (const Json::Value& item : list) {
        ChatRoomMemberInfo member;
        member.ParseFromJsonValue(item);
        members.push_back(member);
      }
    }
    return std::make_tuple(room_id, code, members);
  });
}

}  // namespace

bool ChatRoom::Init(const std::string& json_extension) {
  return Switch("nim_chatroom_init", json_extension);
}

void ChatRoom::Cleanup(const std::string& json_extension) {
  Switch("nim_chatroom_cleanup", json_extension);
}

void ChatRoom::RegReceiveMsgCb(const ReceiveMsgCallback& callback) {
  SdkCall::DirectRegister("nim_chatroom_reg_receive_msg_cb", "",
                          nim::ReadInto(callback, [](int, const Json::Value& json) {
                            return std::make_tuple(GetInt64(json, "room_id"),
                                                   Read<ChatRoomMessage>(json, "msg"));
                          }));
}

void ChatRoom::RegSendMsgAckCb(const SendMsgAckCallback& callback) {
  SdkCall::DirectRegister("nim_chatroom_reg_send_msg_ack_cb", "",
                          nim::ReadInto(callback, [](int code, const Json::Value& json) {
                            // The error code in the JSON takes precedence, and the call's own code
                            // is the fallback. With code 200, {"error_code": 404} reports 404,
                            // while a JSON without that key reports 200.
                            return std::make_tuple(GetInt64(json, "room_id"),
                                                   GetInt(json, "error_code", code),
                                                   Read<ChatRoomMessage>(json, "msg"));
                          }));
}

void ChatRoom::RegEnterCb(const EnterCallback& callback) {
  SdkCall::DirectRegister("nim_chatroom_reg_enter_cb", "",
                          nim::ReadInto(callback, [](int code, const Json::Value& json) {
                            // Entering is reported step by step, so this callback can run several
                            // times for one Enter. Both step and error_code are needed to tell
                            // progress from the final result.
                            return std::make_tuple(GetInt64(json, "room_id"), GetInt(json, "step"),
                                                   GetInt(json, "error_code", code),
                                                   Read<ChatRoomInfo>(json, "info"),
                                                   Read<ChatRoomMemberInfo>(json, "member"));
                          }));
}

void ChatRoom::RegExitCb(const ExitCallback& callback) {
  SdkCall::DirectRegister("nim_chatroom_reg_exit_cb", "",
                          nim::ReadInto(callback, [](int code, const Json::Value& json) {
                            return std::make_tuple(GetInt64(json, "room_id"),
                                                   GetInt(json, "error_code", code),
                                                   GetInt(json, "exit_reason"));
                          }));
}

void ChatRoom::RegNotificationCb(const NotificationCallback& callback) {
  SdkCall::DirectRegister("nim_chatroom_reg_receive_notification_cb", "",
                          nim::ReadInto(callback, [](int, const Json::Value& json) {
                            return std::make_tuple(
                                GetInt64(json, "room_id"),
                                Read<ChatRoomNotification>(json, "notification"));
                          }));
}

void ChatRoom::RegLinkConditionCb(const LinkConditionCallback& callback) {
  SdkCall::DirectRegister("nim_chatroom_reg_link_condition_cb", "",
                          nim::ReadInto(callback, [](int, const Json::Value& json) {
                            return std::make_tuple(GetInt64(json, "room_id"),
                                                   GetInt(json, "condition"));
                          }));
}

void ChatRoom::UnregChatroomCb() {
  // Passing nullptr under the same name removes a callback. The list has to match the names used
  // by the Reg methods above: one that is added there but not here would stay registered after
  // this call.
  for (const char* name :
       {"nim_chatroom_reg_receive_msg_cb", "nim_chatroom_reg_send_msg_ack_cb",
        "nim_chatroom_reg_enter_cb", "nim_chatroom_reg_exit_cb",
        "nim_chatroom_reg_receive_notification_cb", "nim_chatroom_reg_link_condition_cb"}) {
    SdkCall::DirectRegister(name, "", nullptr);
  }
}

void ChatRoom::RequestEnter(int64_t room_id, const std::string& json_extension,
                            const RequestEnterCallback& callback) {
  SdkCall::DirectOperation("nim_plugin_chatroom_request_enter_async", RoomParams(room_id),
                           json_extension,
                           nim::ReadInto(callback, [](int code, const Json::Value& json) {
                             // This text is what Enter expects as request_enter_data; it is passed
                             // through without being parsed.
                             return std::make_tuple(code, nim::GetString(json, "enter_data"));
                           }));
}

bool ChatRoom::Enter(int64_t room_id, const std::string& request_enter_data,
                     const std::string& enter_info, const std::string& json_extension) {
  // The operation below has no callback that could report a missing function, so this is checked
  // first. True means only that the request was handed over; the outcome comes through the
  // callback set with RegEnterCb.
  if (nim::SdkLibrary::Resolve("nim_chatroom_enter") == nullptr) {
    return false;
  }
  Json::Value params = RoomParams(room_id);
  params["enter_data"] = request_enter_data;
  // Parsed first so that it is nested as an object. Assigned as a string, it would reach the SDK
  // as quoted text.
  params["enter_info"] = nim::ReadJsonObject(enter_info);
  SdkCall::DirectOperation("nim_chatroom_enter", params, json_extension, nullptr);
  return true;
}

void ChatRoom::Exit(int64_t room_id, const std::string& json_extension) {
  // No callback is passed, so the caller learns of the exit through the one set with RegExitCb.
  SdkCall::DirectOperation("nim_chatroom_exit", RoomParams(room_id), json_extension, nullptr);
}

void ChatRoom::SendMsg(int64_t room_id, const std::string& json_msg,
                       const std::string& json_extension) {
  Json::Value params = RoomParams(room_id);
  // Nested as an object, like enter_info. The result comes through RegSendMsgAckCb, whose message
  // carries client_msg_id, so a caller can match it to what was sent.
  params["msg"] = nim::ReadJsonObject(json_msg);
  SdkCall::DirectOperation("nim_chatroom_send_msg", params, json_extension, nullptr);
}

void ChatRoom::GetMembersOnlineAsync(int64_t room_id, const std::string& query_json,
                                     const GetMembersCallback& callback,
                                     const std::string& json_extension) {
  Json::Value params = nim::ReadJsonObject(query_json);
  // Set after parsing so that the argument wins: a query of {"room_id": 5, "limit": 10} for room 7
  // is sent with room_id 7.
  params["room_id"] = static_cast<Json::Int64>(room_id);
  SdkCall::DirectOperation("nim_chatroom_get_members_online_async", params, json_extension,
                           ReadMembers(room_id, callback));
}

void ChatRoom::GetMemberInfoByIDsAsync(int64_t room_id, const std::list<std::string>& ids,
                                       const GetMembersCallback& callback,
                                       const std::string& json_extension) {
  Json::Value params = RoomParams(room_id);
  // Made an array up front so that an empty ids list is sent as [] and not as null. Order and
  // duplicates are kept as given.
  params["ids"] = Json::Value(Json::arrayValue);
  for (const std::string& id : ids) {
    params["ids"].append(id);
  }
  SdkCall::DirectOperation("nim_chatroom_get_members_by_ids_online_async", params, json_extension,
                           ReadMembers(room_id, callback));
}

void ChatRoom::KickMemberAsync(int64_t room_id, const std::string& id,
                               const std::string& notify_ext, const KickMemberCallback& callback,
                               const std::string& json_extension) {
  Json::Value params = RoomParams(room_id);
  params["id"] = id;
  // Sent as a plain string, unlike enter_info and msg, so it need not be JSON.
  params["notify_ext"] = notify_ext;
  SdkCall::DirectOperation("nim_chatroom_kick_member_async", params, json_extension,
                           nim::ReadInto(callback, [room_id](int code, const Json::Value&) {
                             // The code alone is the result; the answer's JSON is not read.
                             return std::make_tuple(room_id, code);
                           }));
}

void ChatRoom::GetInfoAsync(int64_t room_id, const GetRoomInfoCallback& callback,
                            const std::string& json_extension) {
  SdkCall::DirectOperation("nim_chatroom_get_info_async", RoomParams(room_id), json_extension,
                           nim::ReadInto(callback, [room_id](int code, const Json::Value& json) {
                             // The room id comes from the request, so it is right even when the
                             // answer holds no info.
                             return std::make_tuple(room_id, code,
                                                    Read<ChatRoomInfo>(json, "info"));
                           }));
}

void ChatRoom::Forward(const char* sdk_name, int64_t room_id, const std::string& params_json,
                       const JsonCallback& callback, const std::string& json_extension) {
  Json::Value params = nim::ReadJsonObject(params_json);
  // As in GetMembersOnlineAsync, the argument replaces a room_id in params_json.
  params["room_id"] = static_cast<Json::Int64>(room_id);
  SdkCall::DirectOperation(sdk_name, params, json_extension,
                           nim::ReadInto(callback, [room_id](int code, const Json::Value& json) {
                             // The answer was already parsed, so this writes it out anew. Its
                             // spacing and key order may differ from the SDK's text, and callers
                             // should parse it rather than compare it.
                             return std::make_tuple(room_id, code, nim::WriteJson(json));
                           }));
}

}  // namespace nim_chatroom
