/*
 * Turns the program's chat room calls into hub requests, and the hub's answers and notifications
 * into the registered room events. Answers come back through AfterAnswer with the params given for
 * the request, which is how a room's entry is remembered. A room moves between three collections:
 * rooms_ while it is entered, entries_ for as long as it may be entered again, and lost_ between a
 * closed link and the next login. After a login each lost room asks for a new ticket and then
 * enters with it, both steps ending in AfterReturn.
 */
#include "sdk_chatroom.h"

#include "nim_sdk.h"
#include "sdk_log.h"

namespace {

// The steps of entering that the enter event reports.
constexpr int kStepConnecting = 1;
constexpr int kStepLoggingIn = 3;
constexpr int kStepDone = 5;
constexpr int kExitByCall = 0;
constexpr int kLinkAlive = 0;
constexpr int kLinkLost = 1;
constexpr int kLinkGivenUp = 2;
constexpr int kMaxAttachBytes = 8192;

// A missing id is null, not an integer, so it fails here just as zero and negative ids do.
bool IsRoomId(const Json::Value& value) { return value.isInt64() && value.asInt64() > 0; }

// The name and the joining text an entry carries to the hub.
void CopyEnterInfo(const Json::Value& info, Json::Value* fields) {
  // A member that is missing or not a text is left out rather than sent as null.
  for (const char* key : {"nick", "ext"}) {
    if (info.isObject() && info[key].isString()) {
      (*fields)[key] = info[key];
    }
  }
}

}  // namespace

void SdkChatroom::Register(Event event, nim_json_cb cb, const void* user_data) {
  std::lock_guard<std::mutex> lock(mutex_);
  callbacks_[event] = cb;
  user_data_[event] = user_data;
}

void SdkChatroom::Notify(Event event, int code, const Json::Value& body) {
  NimSdk::Callback callback;
  {
    // Callback and user data are copied together, so they belong to one registration, and mutex_
    // is free again before Reply.
    std::lock_guard<std::mutex> lock(mutex_);
    callback = NimSdk::Callback{callbacks_[event], user_data_[event]};
  }
  sdk_->Reply(callback, code, body);
}

void SdkChatroom::NotifyEnter(int64_t room_id, int step, int code, const Json::Value& answer) {
  Json::Value event;
  event["room_id"] = static_cast<Json::Int64>(room_id);
  event["step"] = step;
  event["error_code"] = code;
  // The answer may be null or lack these members, as in the early steps; the event then carries
  // empty objects, so its shape stays the same.
  event["info"] = answer["info"].isObject() ? answer["info"] : Json::Value(Json::objectValue);
  event["member"] = answer["member"].isObject() ? answer["member"] : Json::Value(Json::objectValue);
  Notify(kEnter, code, event);
}

void SdkChatroom::NotifyExit(int64_t room_id, int code, int reason) {
  Json::Value event;
  event["room_id"] = static_cast<Json::Int64>(room_id);
  event["error_code"] = code;
  event["exit_reason"] = reason;
  Notify(kExit, code, event);
}

void SdkChatroom::NotifyLink(int64_t room_id, int condition) {
  Json::Value event;
  event["room_id"] = static_cast<Json::Int64>(room_id);
  event["condition"] = condition;
  Notify(kLinkCondition, 200, event);
}

void SdkChatroom::Enter(const Json::Value& params) {
  if (!IsRoomId(params["room_id"]) || !params["enter_data"].isString()) {
    NotifyEnter(params["room_id"].asInt64(), kStepDone, 414, Json::Value());
    return;
  }
  const int64_t room_id = params["room_id"].asInt64();
  NotifyEnter(room_id, kStepConnecting, 200, Json::Value());
  NotifyEnter(room_id, kStepLoggingIn, 200, Json::Value());
  Json::Value fields;
  fields["room_id"] = static_cast<Json::Int64>(room_id);
  fields["enter_data"] = params["enter_data"];
  CopyEnterInfo(params["enter_info"], &fields);
  // The whole params travel with the request because AfterAnswer stores them as the room's entry,
  // and AfterReturn later reads enter_info from it.
  sdk_->Request("chatroom_enter", fields, params, NimSdk::Callback{});
}

void SdkChatroom::Exit(const Json::Value& params) {
  Json::Value fields;
  fields["room_id"] = params["room_id"];
  if (!IsRoomId(params["room_id"])) {
    NotifyExit(params["room_id"].asInt64(), 414, kExitByCall);
    return;
  }
  // A room being left is not entered again, whatever happens to the link meanwhile.
  lost_.erase(params["room_id"].asInt64());
  // rooms_ keeps the room until the exit is answered, so its notifications still reach the
  // program. Without an entry, a link that closes in between does not put the room in lost_.
  entries_.erase(params["room_id"].asInt64());
  sdk_->Request("chatroom_exit", fields, params, NimSdk::Callback{});
}

void SdkChatroom::SendMsg(const Json::Value& params) {
  const Json::Value& msg = params["msg"];
  Json::Value out(Json::objectValue);
  for (const char* key : {"msg_type", "msg_attach", "client_msg_id"}) {
    if (msg.isObject() && msg.isMember(key)) {
      out[key] = msg[key];
    }
  }
  Json::Value fields;
  fields["room_id"] = params["room_id"];
  fields["msg"] = out;
  // A missing client_msg_id reads as an empty text. An attachment of exactly 8192 bytes passes and
  // one of 8193 is refused.
  if (!IsRoomId(params["room_id"]) || !HubFrameReader::IsValidId(out["client_msg_id"].asString()) ||
      out["msg_attach"].asString().size() > kMaxAttachBytes) {
    // A refused message takes the same path as an answered one, so the program gets its send ack
    // either way, with the message taken from fields.
    AfterAnswer("chatroom_send_msg", fields, 414, Json::Value(Json::objectValue));
    return;
  }
  sdk_->Request("chatroom_send_msg", fields, fields, NimSdk::Callback{});
}

void SdkChatroom::LoginState(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  Json::Value result;
  result["room_id"] = params["room_id"];
  // A room waiting for the link to come back reads as 0, since OnLinkClosed empties rooms_.
  result["state"] = rooms_.count(params["room_id"].asInt64()) > 0 ? 1 : 0;
  sdk_->Reply(NimSdk::Callback{cb, user_data}, 200, result);
}

bool SdkChatroom::AfterAnswer(const std::string& type, const Json::Value& params, int code,
                              const Json::Value& body) {
  const int64_t room_id = params["room_id"].asInt64();
  // Tested before the type, because the second step of a return is a chatroom_enter too and must
  // report the link condition, not an enter event.
  if (params.isMember("return")) {
    AfterReturn(type, room_id, code, body);
  } else if (type == "chatroom_enter") {
    if (code == 200) {
      rooms_.insert(room_id);
      // Kept only on success, so a refused entry is not tried again after a lost link.
      entries_[room_id] = params;
    }
    NotifyEnter(room_id, kStepDone, code, body);
  } else if (type == "chatroom_exit") {
    // The room is forgotten whatever the code, so a failed exit also ends its notifications.
    rooms_.erase(room_id);
    entries_.erase(room_id);
    NotifyExit(room_id, code, kExitByCall);
  } else if (type == "chatroom_send_msg") {
    Json::Value ack;
    ack["room_id"] = static_cast<Json::Int64>(room_id);
    ack["error_code"] = code;
    // The hub's version of the message wins; without one the ack falls back to the message as it
    // was sent.
    ack["msg"] = body["msg"].isObject() ? body["msg"] : params["msg"];
    Notify(kSendAck, code, ack);
  }
  // Tells the caller whether the answer was a chat room's at all, even when nothing was done with
  // it.
  return type.compare(0, 9, "chatroom_") == 0;
}

void SdkChatroom::OnNotification(const std::string& type, const Json::Value& fields) {
  const int64_t room_id = fields["room_id"].asInt64();
  if (rooms_.count(room_id) == 0) {
    SdkLog::Write(SdkLog::kWarning, "dropped " + type + " of a chat room not entered");
    return;
  }
  if (type == "chatroom_msg") {
    Notify(kReceiveMsg, 200, fields);
  } else if (type == "chatroom_notify") {
    Notify(kNotification, 200, fields);
  } else if (type == "chatroom_exit_notify") {
    rooms_.erase(room_id);
    entries_.erase(room_id);
    NotifyExit(room_id, 200, fields["reason"].asInt());
  }
}

void SdkChatroom::OnLinkClosed() {
  for (int64_t room_id : rooms_) {
    // A room with no entry is already being left: the program hears of the lost link, but the room
    // is not queued for a return.
    if (entries_.count(room_id) > 0) {
      lost_.insert(room_id);
    }
    NotifyLink(room_id, kLinkLost);
  }
  rooms_.clear();
}

void SdkChatroom::OnLoggedIn() {
  for (int64_t room_id : lost_) {
    Json::Value fields;
    fields["room_id"] = static_cast<Json::Int64>(room_id);
    // The marker is not sent with the hub's fields; it comes back as the params of AfterAnswer and
    // leads to AfterReturn.
    Json::Value marker = fields;
    marker["return"] = true;
    sdk_->Request("chatroom_request_enter", fields, marker, NimSdk::Callback{});
  }
  lost_.clear();
}

void SdkChatroom::OnLinkGivenUp() {
  for (int64_t room_id : lost_) {
    // Dropping the entry as well makes a late answer to a return end at the entry check in
    // AfterReturn.
    entries_.erase(room_id);
    NotifyLink(room_id, kLinkGivenUp);
  }
  lost_.clear();
}

// A lost room's way back: a fresh ticket, then the entry as it was first made.
void SdkChatroom::AfterReturn(const std::string& type, int64_t room_id, int code,
                              const Json::Value& body) {
  const auto entry = entries_.find(room_id);
  if (entry == entries_.end()) {
    return;  // left meanwhile
  }
  // A refusal at either step, ticket or entry, gives the room up for good.
  if (code != 200) {
    entries_.erase(entry);
    NotifyLink(room_id, kLinkGivenUp);
    return;
  }
  if (type == "chatroom_enter") {
    rooms_.insert(room_id);
    NotifyLink(room_id, kLinkAlive);
    return;
  }
  // Here the ticket request was answered: its enter_data replaces the old one, while nick and ext
  // come from the entry first made. The answer to this second request ends in the branch above.
  Json::Value fields;
  fields["room_id"] = static_cast<Json::Int64>(room_id);
  fields["enter_data"] = body["enter_data"];
  CopyEnterInfo(entry->second["enter_info"], &fields);
  Json::Value marker;
  marker["room_id"] = static_cast<Json::Int64>(room_id);
  marker["return"] = true;
  sdk_->Request("chatroom_enter", fields, marker, NimSdk::Callback{});
}
