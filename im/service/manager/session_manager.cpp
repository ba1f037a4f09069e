/*
 * Sits between the SDK's session, message, user and team calls and the program's observers.
 * Requests have their ids checked where a check applies, go to the SDK, and answer either through
 * a callback that leads back into an On... method or through the caller's own callback. Incoming
 * messages, recent sessions and session changes pass MsgFilterManager before the observers hear of
 * them. Outgoing messages are built as JSON text by the Create... methods and then handed to
 * SendMsg. Register observers before making a query, as its answer is given to those registered
 * when it arrives.
 */
#include "im/service/manager/session_manager.h"

#include <algorithm>

#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "im/service/manager/im_id.h"
#include "im/service/manager/msg_filter_manager.h"
#include "im/service/manager/session_util.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_session.h"
#include "platform/nim/nim_team.h"

namespace nim_comp {

namespace {

constexpr char kNoExtension[] = "";

// Guards requests that carry an id: a refused id is logged with the operation's name, and the
// caller then returns without contacting the SDK.
bool CheckRequestId(const std::string& id, const char16_t* operation) {
  if (IsValidImId(id)) {
    return true;
  }
  LOG_LINE(LV_ERR, u"{0}: refused id {1}").Append(operation).AppendString(id);
  return false;
}

// The attachment object of a message of the given type, or false.
bool ReadAttachment(const nim::IMMessage& message, int msg_type, Json::Value* attachment) {
  // The type is compared first, so the attachment text of another message kind is not parsed at
  // all. The object check shields the readers, which look fields up by key.
  return message.msg_type == msg_type && ParseJsonString(message.msg_attach, *attachment) &&
         attachment->isObject();
}

// Works for types with a ReadFrom that takes a JSON object. On false, out is left untouched, so a
// caller's earlier values stay in it.
template <typename Attachment>
bool ParseAttach(const nim::IMMessage& message, int msg_type, Attachment* out) {
  Json::Value attachment;
  if (!ReadAttachment(message, msg_type, &attachment)) {
    return false;
  }
  out->ReadFrom(attachment);
  return true;
}

// A relationship entry comes as an object or as its JSON text.
Json::Value RelationshipContent(const Json::Value& content) {
  // Whatever comes in, the result is an object, so the list readers can look up keys. The text
  // "{\"a\":1}" gives that object, while the text "abc", a number or a null gives an empty one.
  Json::Value parsed;
  if (content.isString() && ParseJson(content.asString(), &parsed) && parsed.isObject()) {
    return parsed;
  }
  return content.isObject() ? content : Json::Value(Json::objectValue);
}

}  // namespace

SessionManager* SessionManager::GetInstance() {
  static SessionManager manager;
  return &manager;
}

// Registration adds to a list and replaces nothing, so several views can listen to one event. The
// caller keeps the remover, which is what takes the observer off again.
ObserverRemover SessionManager::RegSendMsgAckCb(const SendMsgAckObserver& observer) {
  return send_msg_ack_observers_.Add(observer);
}

ObserverRemover SessionManager::RegReceiveMsgCb(const ReceiveMsgObserver& observer) {
  return receive_msg_observers_.Add(observer);
}

ObserverRemover SessionManager::RegMsgStatusChangedCb(const MsgStatusChangedObserver& observer) {
  return msg_status_changed_observers_.Add(observer);
}

ObserverRemover SessionManager::RegReceiveMsgsCb(const ReceiveMsgsObserver& observer) {
  return receive_msgs_observers_.Add(observer);
}

// Takes the same observer type as RegSendMsgAckCb but fills a separate list: acknowledgements of
// custom system messages do not reach the observers of ordinary ones.
ObserverRemover SessionManager::RegSendCustomSysmsgAckCb(const SendMsgAckObserver& observer) {
  return send_custom_sysmsg_ack_observers_.Add(observer);
}

ObserverRemover SessionManager::RegQueryMsgLogCb(const QueryMsgLogObserver& observer) {
  return query_msg_log_observers_.Add(observer);
}

ObserverRemover SessionManager::RegQueryRecentSessionsCb(
    const QueryRecentSessionsObserver& observer) {
  return query_recent_sessions_observers_.Add(observer);
}

ObserverRemover SessionManager::RegDownloadCb(const DownloadObserver& observer) {
  return download_observers_.Add(observer);
}

ObserverRemover SessionManager::RegSessionChangedCb(const SessionChangedObserver& observer) {
  return session_changed_observers_.Add(observer);
}

void SessionManager::QueryAllRecentSessions() {
  // The callback captures this, so it is wrapped by ToWeakCallback, which ties it to the manager's
  // life. The answer goes through OnQueryRecentSessions, where the filtered accounts are taken
  // out.
  nim::Session::QueryAllRecentSessionAsync(
      ToWeakCallback([this](int unread_count, const nim::SessionDataList& sessions) {
        OnQueryRecentSessions(unread_count, sessions);
      }));
}

// Shared by the local and the online query. Both end in the same observers with the same
// arguments, so an observer cannot tell from the answer which of the two was asked.
nim::MsgLog::QueryMsgCallback SessionManager::QueryMsgLogReply() {
  return ToWeakCallback(
      [this](int code, const std::string& id, int type, const nim::QueryMsglogResult& result) {
        OnQueryMsgLog(code, id, type, result);
      });
}

void SessionManager::QueryMsgLog(const std::string& id, int type, int limit, int64_t anchor_time) {
  // An invalid id ends the call silently: nothing is logged, no query is made and the observers
  // get no answer. A caller that shows a waiting state must not count on a reply here.
  if (IsValidImId(id)) {
    nim::MsgLog::QueryMsgAsync(id, type, limit, anchor_time, QueryMsgLogReply());
  }
}

void SessionManager::QueryMsgLogOnline(const std::string& id, int type, int limit,
                                       int64_t start_time, int64_t end_time) {
  // The reply carries the id and type, which is how an observer matches it to the session it asked
  // about.
  if (IsValidImId(id)) {
    nim::MsgLog::QueryMsgOnlineAsync(id, type, limit, start_time, end_time, 0, false, true,
                                     QueryMsgLogReply());
  }
}

// The returned bool tells whether the request was taken, not whether the session is gone. The
// outcome comes with its own code through OnSessionChanged.
bool SessionManager::DeleteRecentSession(int type, const std::string& id,
                                         const std::string& extension) {
  if (!CheckRequestId(id, u"DeleteRecentSession")) {
    return false;
  }
  return nim::Session::DeleteRecentSession(
      type, id, ToWeakCallback([this](int code, const nim::SessionData& session, int total) {
        OnSessionChanged(code, session, total);
      }),
      extension);
}

// False means that the id was refused or that the SDK did not take the request. The new state of
// the session reaches the observers through OnSessionChanged, so a view should update from there.
bool SessionManager::SetSessionTop(int type, const std::string& id, bool top,
                                   const std::string& extension) {
  if (!CheckRequestId(id, u"SetSessionTop")) {
    return false;
  }
  return nim::Session::SetSessionTop(
      type, id, top, ToWeakCallback([this](int code, const nim::SessionData& session, int total) {
        OnSessionChanged(code, session, total);
      }),
      extension);
}

// Clears two separate records: the session's unread counter and the read status of its stored
// messages. The returned bool speaks for the counter alone. MsgFilterManager calls this as well
// for the accounts it hides.
bool SessionManager::ResetUnread(int type, const std::string& id, const std::string& extension) {
  if (!CheckRequestId(id, u"ResetUnread")) {
    return false;
  }
  const bool sent = nim::Session::SetUnreadCountZeroAsync(
      type, id, ToWeakCallback([this](int code, const nim::SessionData& session, int total) {
        OnSessionChanged(code, session, total);
      }),
      extension);
  // Sent whatever the request above returned, and without a callback, so its result is not
  // reported. The caller's extension belongs to the first request and is not repeated here.
  nim::MsgLog::BatchStatusReadAsync(id, type, nullptr, kNoExtension);
  return sent;
}

bool SessionManager::SetTeamMute(const std::string& team_id, bool mute) {
  // The && skips the SDK call when the id is refused. No callback is given, so the returned bool
  // is what the caller learns.
  return CheckRequestId(team_id, u"SetTeamMute") &&
         nim::Team::MuteAsync(team_id, mute, nullptr, kNoExtension);
}

void SessionManager::RegSpecialRelationshipChangedCb(MuteObserver mute_observer,
                                                     BlackObserver black_observer) {
  // The observers are captured by value because the callback outlives this call. They do not go
  // into an observer list, and so no remover is returned. Either may be empty, as the handler
  // tests each before calling it.
  nim::User::RegSpecialRelationshipChangedCb(ToWeakCallback(
      [mute_observer, black_observer](const nim::SpecialRelationshipChangeEvent& event) {
        OnSpecialRelationshipChanged(event, mute_observer, black_observer);
      }));
}

void SessionManager::OnSpecialRelationshipChanged(const nim::SpecialRelationshipChangeEvent& event,
                                                  const MuteObserver& mute_observer,
                                                  const BlackObserver& black_observer) {
  const Json::Value content = RelationshipContent(event.content);
  // A combined sync event sets both flags, and both observers then read their own list from the
  // same content. A plain mute event sets the first flag alone, so the black-list observer stays
  // quiet.
  const bool mute = event.type == nim::kSpecialRelationshipMute ||
                    event.type == nim::kSpecialRelationshipSyncMuteAndBlack;
  const bool black = event.type == nim::kSpecialRelationshipBlack ||
                     event.type == nim::kSpecialRelationshipSyncMuteAndBlack;
  if (mute && mute_observer) {
    mute_observer(nim::MuteListInfo::FromJson(content));
  }
  if (black && black_observer) {
    black_observer(nim::BlackListInfo::FromJson(content));
  }
}

// The last step of each Create... method. The message is taken by value, so the changes made here
// do not reach the caller's object.
std::string SessionManager::BuildMessage(nim::IMMessage message,
                                         const nim::MessageSetting& setting) {
  // In an outgoing message the conversation is named by the receiver, so the receiver's id is
  // copied into talk_id as well.
  message.talk_id = message.to_accid;
  Json::Value json = message.ToJsonValue();
  // The setting is written into the object the message produced, so its fields sit beside the
  // message's own and not in a nested object; the order of these two lines matters.
  setting.WriteTo(&json);
  return nim::WriteJson(json);
}

// Adds what a message with a file needs: attach is the finished JSON text describing the file,
// file_path is where the file lies on this machine.
std::string SessionManager::BuildMediaMessage(nim::IMMessage message, const std::string& attach,
                                              const std::string& file_path,
                                              const nim::MessageSetting& setting) {
  message.msg_attach = attach;
  message.local_res_path = file_path;
  // The client message id doubles as the resource id, so one id stands for both the message and
  // its file. MessageHead must therefore have set it before.
  message.res_id = message.client_msg_id;
  return BuildMessage(std::move(message), setting);
}

namespace {

// Fills the fields that the message kinds share. The sender is not set here, and the time is the
// caller's, passed on as given without a look at the clock.
nim::IMMessage MessageHead(const std::string& receiver_id, int session_type,
                           const std::string& client_msg_id, int msg_type, int64_t timetag) {
  nim::IMMessage message;
  message.to_accid = receiver_id;
  message.to_type = session_type;
  message.client_msg_id = client_msg_id;
  message.msg_type = msg_type;
  message.time = timetag;
  return message;
}

}  // namespace

// The text goes into msg_body, while the media kinds use msg_attach. The content is not checked,
// so an empty text still gives a message.
std::string SessionManager::CreateTextMessage(const std::string& receiver_id, int session_type,
                                              const std::string& client_msg_id,
                                              const std::string& content,
                                              const nim::MessageSetting& setting, int64_t timetag) {
  nim::IMMessage message =
      MessageHead(receiver_id, session_type, client_msg_id, nim::kMessageTypeText, timetag);
  message.msg_body = content;
  return BuildMessage(std::move(message), setting);
}

// Differs from a text message in its type alone; receivers tell a tip from a text by that type.
std::string SessionManager::CreateTipMessage(const std::string& receiver_id, int session_type,
                                             const std::string& client_msg_id,
                                             const std::string& content,
                                             const nim::MessageSetting& setting, int64_t timetag) {
  nim::IMMessage message =
      MessageHead(receiver_id, session_type, client_msg_id, nim::kMessageTypeTips, timetag);
  message.msg_body = content;
  return BuildMessage(std::move(message), setting);
}

// The image description becomes the attachment. Nothing here opens the file or checks that
// file_path exists, so a wrong path shows up no earlier than sending.
std::string SessionManager::CreateImageMessage(const std::string& receiver_id, int session_type,
                                               const std::string& client_msg_id,
                                               const nim::IMImage& image,
                                               const std::string& file_path,
                                               const nim::MessageSetting& setting,
                                               int64_t timetag) {
  return BuildMediaMessage(
      MessageHead(receiver_id, session_type, client_msg_id, nim::kMessageTypeImage, timetag),
      image.ToJsonString(), file_path, setting);
}

// The type set here is the one ParseAudioMessageAttach asks for; the two must stay in step or the
// attachment will not be read back.
std::string SessionManager::CreateAudioMessage(const std::string& receiver_id, int session_type,
                                               const std::string& client_msg_id,
                                               const nim::IMAudio& audio,
                                               const std::string& file_path,
                                               const nim::MessageSetting& setting,
                                               int64_t timetag) {
  return BuildMediaMessage(
      MessageHead(receiver_id, session_type, client_msg_id, nim::kMessageTypeAudio, timetag),
      audio.ToJsonString(), file_path, setting);
}

// Follows the same path as an image with the video's description as attachment. The result is text
// ready for SendMsg; nothing has been sent yet.
std::string SessionManager::CreateVideoMessage(const std::string& receiver_id, int session_type,
                                               const std::string& client_msg_id,
                                               const nim::IMVideo& video,
                                               const std::string& file_path,
                                               const nim::MessageSetting& setting,
                                               int64_t timetag) {
  return BuildMediaMessage(
      MessageHead(receiver_id, session_type, client_msg_id, nim::kMessageTypeVideo, timetag),
      video.ToJsonString(), file_path, setting);
}

// The file's description is taken from the caller's object as it stands; its size or name is not
// worked out from file_path here.
std::string SessionManager::CreateFileMessage(const std::string& receiver_id, int session_type,
                                              const std::string& client_msg_id,
                                              const nim::IMFile& file, const std::string& file_path,
                                              const nim::MessageSetting& setting, int64_t timetag) {
  return BuildMediaMessage(
      MessageHead(receiver_id, session_type, client_msg_id, nim::kMessageTypeFile, timetag),
      file.ToJsonString(), file_path, setting);
}

// A location has an attachment but no file, so it bypasses BuildMediaMessage and leaves
// local_res_path and res_id at their defaults.
std::string SessionManager::CreateLocationMessage(const std::string& receiver_id, int session_type,
                                                  const std::string& client_msg_id,
                                                  const nim::IMLocation& location,
                                                  const nim::MessageSetting& setting,
                                                  int64_t timetag) {
  nim::IMMessage message =
      MessageHead(receiver_id, session_type, client_msg_id, nim::kMessageTypeLocation, timetag);
  message.msg_attach = location.ToJsonString();
  return BuildMessage(std::move(message), setting);
}

// Expects the text made by one of the Create... methods. Nothing is returned: the outcome is told
// to the observers through OnSendMsgAck, so keep the client message id to match it. The progress
// callback goes to the SDK unwrapped, so the caller must see to it that what it captures lives
// long enough.
void SessionManager::SendMsg(const std::string& json_msg, const std::string& extension,
                             const nim::Talk::FileUpPrgCallback& progress) {
  nim::Talk::SendMsg(json_msg, extension, progress);
}

// Names the message by the client id given when it was created, so a caller that wants to be able
// to stop a transfer has to keep that id.
void SessionManager::StopSendMsg(const std::string& client_msg_id, int msg_type,
                                 const std::string& extension) {
  nim::Talk::StopSendMsg(client_msg_id, msg_type, extension);
}

// The result goes to the given callback and not to an observer list, so other views do not hear of
// a recall from here.
void SessionManager::RecallMsg(const nim::IMMessage& message, const std::string& notify,
                               const nim::Talk::RecallMsgCallback& callback,
                               const std::string& extension) {
  nim::Talk::RecallMsg(message, notify, callback, extension);
}

// Writes a message to the local log without sending it. The session type and client id are taken
// from the message, while account_id alone decides under whom it is filed. With a refused id
// nothing is written and the callback is not called.
void SessionManager::InsertLocalMsg(const std::string& account_id, const nim::IMMessage& message,
                                    bool update_session,
                                    const nim::MsgLog::WriteMsglogCallback& callback) {
  if (CheckRequestId(account_id, u"InsertLocalMsg")) {
    nim::MsgLog::WriteMsglogOnlyAsync(account_id, message.to_type, message.client_msg_id, message,
                                      update_session, callback);
  }
}

// When the id is refused the callback is not called, so a caller must look at the returned bool
// too and not just wait for the answer.
bool SessionManager::SetUserMute(const std::string& account_id, bool mute,
                                 const nim::User::SetMuteCallback& callback) {
  return CheckRequestId(account_id, u"SetUserMute") &&
         nim::User::SetMute(account_id, mute, callback);
}

// The list goes to the caller's callback as the SDK gives it; accounts hidden by MsgFilterManager
// are not taken out. QueryBlackList works the same way.
void SessionManager::QueryMuteList(const nim::User::GetMuteListCallback& callback) {
  nim::User::GetMutelist(callback);
}

void SessionManager::QueryBlackList(const nim::User::GetBlackListCallback& callback) {
  nim::User::GetBlacklist(callback);
}

// A true result means that the request was taken; the outcome arrives in the callback.
bool SessionManager::UpdateTeamInfo(const std::string& team_id, const nim::TeamInfo& team_info,
                                    const TeamEventCallback& callback,
                                    const std::string& extension) {
  return CheckRequestId(team_id, u"UpdateTeamInfo") &&
         nim::Team::UpdateTeamInfoAsync(team_id, team_info, callback, extension);
}

bool SessionManager::ParseMessage(const std::string& json, nim::IMMessage* message) {
  return nim::ParseMessage(json, message);
}

// False when the message is of another type or its attachment is not a JSON object. The same rule
// holds for the audio, video, location and file variants below, which differ in the expected type.
bool SessionManager::ParseImageMessageAttach(const nim::IMMessage& message, nim::IMImage* image) {
  return ParseAttach(message, nim::kMessageTypeImage, image);
}

bool SessionManager::ParseAudioMessageAttach(const nim::IMMessage& message, nim::IMAudio* audio) {
  return ParseAttach(message, nim::kMessageTypeAudio, audio);
}

bool SessionManager::ParseVideoMessageAttach(const nim::IMMessage& message, nim::IMVideo* video) {
  return ParseAttach(message, nim::kMessageTypeVideo, video);
}

bool SessionManager::ParseLocationMessageAttach(const nim::IMMessage& message,
                                                nim::IMLocation* location) {
  return ParseAttach(message, nim::kMessageTypeLocation, location);
}

bool SessionManager::ParseFileMessageAttach(const nim::IMMessage& message, nim::IMFile* file) {
  return ParseAttach(message, nim::kMessageTypeFile, file);
}

bool SessionManager::CheckTimeGap(int64_t earlier_time, int64_t later_time) {
  return IsTimeGapOverFiveMinutes(earlier_time, later_time);
}

void SessionManager::OnSendMsgAck(const nim::SendMessageArc& arc) {
  send_msg_ack_observers_.Notify(arc);
}

// The filter comes first, because asking it also delivers the message to its handlers. A true
// answer means it was consumed there. A sync message from a filtered account gets false and so
// reaches both the handlers and these observers.
void SessionManager::OnReceiveMsg(const nim::IMMessage& message) {
  if (MsgFilterManager::GetInstance()->FilterReceiveMsg(message)) {
    return;
  }
  receive_msg_observers_.Notify(message);
}

void SessionManager::OnMsgStatusChanged(const nim::MessageStatusChangedResult& result) {
  msg_status_changed_observers_.Notify(result);
}

// Filters a batch message by message and keeps the order of the rest. Handlers of the filter are
// called during the loop, before the observers see the batch.
void SessionManager::OnReceiveMsgs(const std::vector<nim::IMMessage>& messages) {
  std::vector<nim::IMMessage> passed;
  for (const nim::IMMessage& message : messages) {
    if (!MsgFilterManager::GetInstance()->FilterReceiveMsg(message)) {
      passed.push_back(message);
    }
  }
  // Sent even when the filter took the whole batch: of three messages with three consumed,
  // observers get an empty vector and must cope with it.
  receive_msgs_observers_.Notify(passed);
}

void SessionManager::OnSendCustomSysmsgAck(const nim::SendMessageArc& arc) {
  send_custom_sysmsg_ack_observers_.Notify(arc);
}

// The code is passed on without a test, so observers also hear of failed queries and must check it
// before using the result.
void SessionManager::OnQueryMsgLog(int code, const std::string& id, int type,
                                   const nim::QueryMsglogResult& result) {
  query_msg_log_observers_.Notify(code, id, type, result);
}

void SessionManager::OnQueryRecentSessions(int unread_count, const nim::SessionDataList& sessions) {
  // A working copy, because FilterRecentSessions lowers the number it is given. With 10 unread of
  // which a filtered account holds 3, observers are told 7 along with the shortened list.
  int total = unread_count;
  const nim::SessionDataList filtered =
      MsgFilterManager::GetInstance()->FilterRecentSessions(total, sessions);
  query_recent_sessions_observers_.Notify(total, filtered);
}

// Failed downloads are reported too, with success false, so an observer can end its waiting state.
// Observers pick out their own by res_id.
void SessionManager::OnDownload(const std::string& res_id, bool success) {
  download_observers_.Notify(res_id, success);
}

void SessionManager::OnSessionChanged(int code, const nim::SessionData& session,
                                      int total_unread_count) {
  MsgFilterManager* filter = MsgFilterManager::GetInstance();
  // Changes of filtered accounts stop here. The read marks that MsgFilterManager sends through
  // ResetUnread come back this way and would otherwise show hidden sessions to the views.
  if (filter->IsFilterAccount(session.id)) {
    return;
  }
  // The SDK's total still counts unread messages of filtered accounts, so these are subtracted. A
  // total of 5 with 2 filtered gives 3; a total of 1 with 2 filtered would give -1 and is held at
  // 0.
  const int total = std::max(0, total_unread_count - filter->GetFilteredUnreadCount());
  session_changed_observers_.Notify(code, session, total);
}

}  // namespace nim_comp
