/*
 * Maps real-time session calls to SDK requests and SDK notifications to typed callbacks. Requests
 * collect their fields in one JSON object and go out through SdkCall::Operation; notifications are
 * registered by name through Register or PromptRegister. In both directions ReadInto pairs the
 * caller's callback with a lambda that picks the arguments out of the JSON. The session_id from a
 * start or join reply, or from a start notification, is what later calls such as Ack, SendData and
 * Hangup take. No session state is kept here.
 */
#include "platform/nim/nim_rts.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"

namespace nim {

namespace {

// Extension texts are JSON objects whose members join the request's fields.
Json::Value ParamsWith(const std::string& json_extension) { return ReadJsonObject(json_extension); }

std::string SessionId(const Json::Value& json) { return GetString(json, "session_id"); }

}  // namespace

// The whole options object is sent under "options", and custom_info and channel_id are also lifted
// to the top level. With {"custom_info": "hi"}, the request has "hi" in both places and an empty
// top-level channel_id.
void Rts::StartChannel(int channel_type, const std::string& uid, const std::string& options_json,
                       const StartChannelCallback& callback) {
  const Json::Value options = ReadJsonObject(options_json);
  Json::Value params(Json::objectValue);
  params["to"] = uid;
  params["channel_type"] = channel_type;
  params["custom_info"] = GetString(options, "custom_info");
  params["channel_id"] = GetString(options, "channel_id");
  params["options"] = options;
  SdkCall::Operation("nim_rts_start", params, "",
                     ReadInto(callback, [uid](int code, const Json::Value& json) {
                       // The channel type is read from the reply, but uid is the one the caller
                       // passed, captured by value to outlive the call.
                       return std::make_tuple(GetInt(json, "code", code), SessionId(json),
                                              GetInt(json, "channel_type"), uid);
                     }));
}

void Rts::Ack(const std::string& session_id, int channel_type, bool accept,
              const std::string& json_extension, const AckCallback& callback) {
  // Starts from the extension's members, and the named arguments are assigned afterwards so that
  // they win: an extension with "accept": false and an accept argument of true sends true. Setting
  // them in the other order would let the extension override the call.
  Json::Value params = ParamsWith(json_extension);
  params["session_id"] = session_id;
  params["channel_type"] = channel_type;
  params["accept"] = accept;
  SdkCall::Operation("nim_rts_ack", params, "",
                     ReadInto(callback, [channel_type](int code, const Json::Value& json) {
                       // channel_type is echoed from the call, while accept comes from the reply
                       // and not from the argument.
                       return std::make_tuple(GetInt(json, "code", code), SessionId(json),
                                              channel_type, GetBool(json, "accept"));
                     }));
}

void Rts::Control(const std::string& session_id, const std::string& info,
                  const std::string& json_extension, const ControlCallback& callback) {
  // The arguments overwrite extension members of the same name, as in Ack.
  Json::Value params = ParamsWith(json_extension);
  params["session_id"] = session_id;
  params["info"] = info;
  SdkCall::Operation("nim_rts_control", params, "",
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       // info is the reply's text, not a copy of what was sent.
                       return std::make_tuple(GetInt(json, "code", code), SessionId(json),
                                              GetString(json, "info"));
                     }));
}

void Rts::CreateConf(const std::string& name, const std::string& custom_info,
                     const std::string& json_extension, const CreateConfCallback& callback) {
  // Both name and custom_info replace members of the same name in the extension, even when the
  // arguments are empty.
  Json::Value params = ParamsWith(json_extension);
  params["name"] = name;
  params["custom_info"] = custom_info;
  SdkCall::Operation("nim_rts_create_conf", params, "",
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       // Creating a conference yields a code but no session id; JoinConf is the
                       // call that reports one.
                       return std::make_tuple(GetInt(json, "code", code));
                     }));
}

void Rts::JoinConf(const std::string& name, const std::string& json_extension,
                   const JoinConfCallback& callback) {
  Json::Value params = ParamsWith(json_extension);
  params["name"] = name;
  SdkCall::Operation("nim_rts_join_conf", params, "",
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       // custom_info comes from the reply, so someone who joins can learn it
                       // without having passed it in.
                       return std::make_tuple(GetInt(json, "code", code), SessionId(json),
                                              GetString(json, "custom_info"));
                     }));
}

void Rts::Hangup(const std::string& session_id, const HangupCallback& callback) {
  Json::Value params(Json::objectValue);
  params["session_id"] = session_id;
  SdkCall::Operation("nim_rts_hangup", params, "",
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       // The session id is taken from the reply, not captured from the call.
                       return std::make_tuple(GetInt(json, "code", code), SessionId(json));
                     }));
}

void Rts::SendData(const std::string& session_id, int channel_type, const std::string& data,
                   const std::string& json_extension) {
  // Unlike Ack or Control, the extension is not merged into the request. Only "uid" is used, and
  // it is sent as "to": {"uid": "bob", "x": 1} adds "to": "bob" and drops x.
  const Json::Value extension = ReadJsonObject(json_extension);
  Json::Value params(Json::objectValue);
  params["session_id"] = session_id;
  params["channel_type"] = channel_type;
  params["data"] = data;
  // Without a uid the "to" key is left out altogether, not sent as empty text.
  if (!GetString(extension, "uid").empty()) {
    params["to"] = GetString(extension, "uid");
  }
  // No callback is given, so the caller is not told whether the data was sent.
  SdkCall::Operation("nim_rts_send_data", params, "", nullptr);
}

void Rts::SetStartNotifyCb(const StartNotifyCallback& callback) {
  SdkCall::Register("nim_rts_set_start_notify_cb_func", "",
                    ReadInto(callback, [](int, const Json::Value& json) {
                      // Rebuilds an extension text with just these two members. Member copies the
                      // JSON values as they are, where GetString would deliver them as text.
                      Json::Value extension(Json::objectValue);
                      extension["custom_info"] = Member(json, "custom_info");
                      extension["channel_id"] = Member(json, "channel_id");
                      return std::make_tuple(SessionId(json), GetInt(json, "channel_type"),
                                             GetString(json, "from_id"), WriteJson(extension));
                    }));
}

void Rts::SetAckNotifyCb(const AckNotifyCallback& callback) {
  SdkCall::Register("nim_rts_set_ack_notify_cb_func", "",
                    ReadInto(callback, [](int, const Json::Value& json) {
                      // The uid argument is read from "from_id", and it comes last, after accept,
                      // as AckNotifyCallback expects.
                      return std::make_tuple(SessionId(json), GetInt(json, "channel_type"),
                                             GetBool(json, "accept"), GetString(json, "from_id"));
                    }));
}

// Delivers the same arguments as SetAckNotifyCb but registers under a different SDK name, so
// setting one does not set the other.
void Rts::SetSyncAckNotifyCb(const AckNotifyCallback& callback) {
  SdkCall::Register("nim_rts_set_sync_ack_notify_cb_func", "",
                    ReadInto(callback, [](int, const Json::Value& json) {
                      return std::make_tuple(SessionId(json), GetInt(json, "channel_type"),
                                             GetBool(json, "accept"), GetString(json, "from_id"));
                    }));
}

void Rts::SetConnectNotifyCb(const ConnectNotifyCallback& callback) {
  SdkCall::Register("nim_rts_set_connect_notify_cb_func", "",
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      // The one notification here that passes a result code on. A "code" in the
                      // JSON is preferred to the argument, and the code sits third, after the
                      // channel type, where a swap of the two integers would still compile.
                      return std::make_tuple(SessionId(json), GetInt(json, "channel_type"),
                                             GetInt(json, "code", code), GetString(json, "info"));
                    }));
}

void Rts::SetMemberChangeCb(const MemberNotifyCallback& callback) {
  SdkCall::Register("nim_rts_set_member_change_cb_func", "",
                    ReadInto(callback, [](int, const Json::Value& json) {
                      // The member's id is under "accid" here, not "from_id" as in the other
                      // notifications, and "change" fills the callback's member_type.
                      return std::make_tuple(SessionId(json), GetInt(json, "channel_type"),
                                             GetString(json, "accid"), GetInt(json, "change"));
                    }));
}

void Rts::SetHangupNotifyCb(const HangupNotifyCallback& callback) {
  SdkCall::Register("nim_rts_set_hangup_notify_cb_func", "",
                    ReadInto(callback, [](int, const Json::Value& json) {
                      // Carries no channel type: the report names the session and the account
                      // under "from_id".
                      return std::make_tuple(SessionId(json), GetString(json, "from_id"));
                    }));
}

void Rts::SetControlNotifyCb(const ControlNotifyCallback& callback) {
  // Goes through PromptRegister, as SetRecDataCb does, while the other notifications use Register;
  // keep that difference when adding or changing registrations.
  SdkCall::PromptRegister("nim_rts_set_control_notify_cb_func", "",
                          ReadInto(callback, [](int, const Json::Value& json) {
                            return std::make_tuple(SessionId(json), GetString(json, "info"),
                                                   GetString(json, "from_id"));
                          }));
}

void Rts::SetRecDataCb(const RecDataCallback& callback) {
  SdkCall::PromptRegister(
      "nim_rts_set_rec_data_cb_func", "", ReadInto(callback, [](int, const Json::Value& json) {
        // The payload is read from the JSON member "data", the same name SendData writes it under.
        return std::make_tuple(SessionId(json), GetInt(json, "channel_type"),
                               GetString(json, "from_id"), GetString(json, "data"));
      }));
}

}  // namespace nim
