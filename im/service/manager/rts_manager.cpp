/*
 * Turns real-time session calls into SDK calls and SDK events into handler notifications. On the
 * way out, options and flags are packed into JSON extension texts and the caller's callback is
 * passed straight to the SDK. On the way in, each On... method notifies the observer list of its
 * own event kind. The manager keeps no record of open sessions, so the session id in each call and
 * event is what ties them together.
 */
#include "im/service/manager/rts_manager.h"

#include <json/value.h>

#include "foundation/json_parse.h"
#include "platform/nim/nim_json.h"

namespace nim_comp {

namespace {

// Writes a flag as a JSON number, so true becomes 1 and not the JSON literal true.
int Flag(bool value) { return value ? 1 : 0; }

}  // namespace

std::string RtsStartOptions::ToJsonString() const {
  // Keys are written even for unset options, so defaults are sent explicitly: a false flag goes
  // out as 0 and an unset text as an empty string. A new option in the struct reaches the SDK only
  // when a line is added here.
  Json::Value json(Json::objectValue);
  json["custom_video"] = Flag(custom_video);
  json["custom_audio"] = Flag(custom_audio);
  json["data_record"] = Flag(data_record);
  json["audio_record"] = Flag(audio_record);
  json["apns"] = apns;
  json["custom_info"] = custom_info;
  json["push_enable"] = Flag(push_enable);
  json["need_badge"] = Flag(need_badge);
  json["need_nick"] = Flag(need_nick);
  json["payload"] = payload;
  json["sound"] = sound;
  json["keepcalling"] = Flag(keepcalling);
  return nim::WriteJson(json);
}

RtsManager* RtsManager::GetInstance() {
  static RtsManager manager;
  return &manager;
}

// The callback reports on this one request. The other side's answer is a separate event that comes
// through OnAckNotify, so a caller that needs it must also register there.
void RtsManager::StartRts(int channel_type, const std::string& uid, const RtsStartOptions& options,
                          const nim::Rts::StartChannelCallback& callback) {
  nim::Rts::StartChannel(channel_type, uid, options.ToJsonString(), callback);
}

void RtsManager::Ack(const std::string& session_id, int channel_type, bool accept, bool data_record,
                     bool audio_record, const nim::Rts::AckCallback& callback) {
  // The recording flags travel inside the extension text, while accept is a plain argument.
  // Accepting with data recording alone gives data_record 1 and audio_record 0. The extension is
  // built for a refusal as well.
  Json::Value extension(Json::objectValue);
  extension["data_record"] = Flag(data_record);
  extension["audio_record"] = Flag(audio_record);
  nim::Rts::Ack(session_id, channel_type, accept, nim::WriteJson(extension), callback);
}

void RtsManager::Control(const std::string& session_id, const std::string& info,
                         const nim::Rts::ControlCallback& callback) {
  nim::Rts::Control(session_id, info, "", callback);
}

void RtsManager::CreateConf(const std::string& name, const std::string& custom_info,
                            const nim::Rts::CreateConfCallback& callback) {
  nim::Rts::CreateConf(name, custom_info, "", callback);
}

void RtsManager::JoinConf(const std::string& name, int data_record,
                          const nim::Rts::JoinConfCallback& callback) {
  Json::Value extension(Json::objectValue);
  // Sent as the number given, without the 1-or-0 conversion that Ack applies to its bool; a caller
  // passing 2 sends 2.
  extension["data_record"] = data_record;
  nim::Rts::JoinConf(name, nim::WriteJson(extension), callback);
}

void RtsManager::Hangup(const std::string& session_id, const nim::Rts::HangupCallback& callback) {
  nim::Rts::Hangup(session_id, callback);
}

void RtsManager::SendData(const std::string& session_id, int channel_type, const std::string& data,
                          const std::string& uid) {
  Json::Value extension(Json::objectValue);
  // The uid goes into the extension text and not beside the session id, and is written even when
  // empty. No callback is taken, so the caller gets no result of the send.
  extension["uid"] = uid;
  nim::Rts::SendData(session_id, channel_type, data, nim::WriteJson(extension));
}

// The returned remover is the means to take the handler off again, as the manager has no
// unregister method. The same holds for the registrations below.
ObserverRemover RtsManager::RegStartNotifyCb(const StartNotifyHandler& handler) {
  return start_handlers_.Add(handler);
}

ObserverRemover RtsManager::RegAckNotifyCb(const AckNotifyHandler& handler) {
  return ack_handlers_.Add(handler);
}

// Uses the same handler type as the plain ack but its own list, so a handler interested in both
// events has to be registered twice.
ObserverRemover RtsManager::RegSyncAckNotifyCb(const AckNotifyHandler& handler) {
  return sync_ack_handlers_.Add(handler);
}

ObserverRemover RtsManager::RegConnectNotifyCb(const ConnectNotifyHandler& handler) {
  return connect_handlers_.Add(handler);
}

ObserverRemover RtsManager::RegMemberChangeCb(const MemberChangeHandler& handler) {
  return member_change_handlers_.Add(handler);
}

ObserverRemover RtsManager::RegHangupNotifyCb(const HangupNotifyHandler& handler) {
  return hangup_handlers_.Add(handler);
}

ObserverRemover RtsManager::RegControlNotifyCb(const ControlNotifyHandler& handler) {
  return control_handlers_.Add(handler);
}

ObserverRemover RtsManager::RegRecDataCb(const RecDataHandler& handler) {
  return rec_data_handlers_.Add(handler);
}

void RtsManager::OnStartNotify(const std::string& session_id, int channel_type,
                               const std::string& uid, const std::string& json_extension) {
  Json::Value extension;
  // The result of the parse is not tested: the start is announced whatever the extension text
  // holds, and the handlers decide by the session id, channel type and uid.
  ParseJson(json_extension, &extension);
  start_handlers_.Notify(session_id, channel_type, uid, nim::GetString(extension, "custom_info"),
                         nim::GetString(extension, "channel_id"));
}

void RtsManager::OnAckNotify(const std::string& session_id, int channel_type, bool accept,
                             const std::string& uid) {
  ack_handlers_.Notify(session_id, channel_type, accept, uid);
}

void RtsManager::OnSyncAckNotify(const std::string& session_id, int channel_type, bool accept,
                                 const std::string& uid) {
  sync_ack_handlers_.Notify(session_id, channel_type, accept, uid);
}

void RtsManager::OnConnectNotify(const std::string& session_id, int channel_type, int code,
                                 const std::string& json) {
  // The json text is handed on unparsed, unlike the start event's extension, so a handler that
  // needs its fields parses it itself.
  connect_handlers_.Notify(session_id, channel_type, code, json);
}

void RtsManager::OnMemberChange(const std::string& session_id, int channel_type,
                                const std::string& uid, int change_type) {
  member_change_handlers_.Notify(session_id, channel_type, uid, change_type);
}

void RtsManager::OnHangupNotify(const std::string& session_id, const std::string& uid) {
  hangup_handlers_.Notify(session_id, uid);
}

void RtsManager::OnControlNotify(const std::string& session_id, const std::string& info,
                                 const std::string& uid) {
  control_handlers_.Notify(session_id, info, uid);
}

void RtsManager::OnRecData(const std::string& session_id, int channel_type, const std::string& uid,
                           const std::string& data) {
  // Data may arrive on the SDK's thread, so a handler that touches UI state must move to its own
  // thread first. A slow handler here holds up the events behind it.
  rec_data_handlers_.Notify(session_id, channel_type, uid, data);
}

}  // namespace nim_comp
