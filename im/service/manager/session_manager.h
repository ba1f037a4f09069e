/*
 * Declares one shared manager with two styles of answer. Queries that take no callback, such as
 * QueryMsgLog, answer through the observer lists, so an observer must be registered before the
 * query to see its reply. Static functions such as SetUserMute and QueryMuteList take a callback
 * from the caller instead. Outgoing messages are first built as text by the Create functions and
 * then handed to SendMsg. Each On handler takes the same arguments as one of the observer types,
 * which links an SDK event to its list.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include <string>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_msg_attach_def.h"
#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_msglog.h"
#include "platform/nim/nim_session_def.h"
#include "platform/nim/nim_talk.h"
#include "platform/nim/nim_team_def.h"
#include "platform/nim/nim_user.h"

namespace nim_comp {

// Messages, sessions and the message log between the IM SDK and the chat views:
// builds and sends messages, passes what the SDK reports through the message
// filter and on to its observers, and runs the session and list operations.
class SessionManager : public nbase::SupportWeakCallback {
public:
  using SendMsgAckObserver = std::function<void(const nim::SendMessageArc&)>;
  using ReceiveMsgObserver = std::function<void(const nim::IMMessage&)>;
  using MsgStatusChangedObserver = std::function<void(const nim::MessageStatusChangedResult&)>;
  using ReceiveMsgsObserver = std::function<void(const std::vector<nim::IMMessage>&)>;
  using QueryMsgLogObserver = std::function<void(int code, const std::string& id, int type,
                                                 const nim::QueryMsglogResult& result)>;
  using QueryRecentSessionsObserver =
      std::function<void(int unread_count, const nim::SessionDataList& sessions)>;
  using DownloadObserver = std::function<void(const std::string& res_id, bool success)>;
  using SessionChangedObserver =
      std::function<void(int code, const nim::SessionData& session, int total_unread_count)>;
  using MuteObserver = std::function<void(const nim::MuteListInfo&)>;
  using BlackObserver = std::function<void(const nim::BlackListInfo&)>;
  using TeamEventCallback = std::function<void(const nim::TeamEvent&)>;

  // The constructor is private, so callers outside the class share this one manager and with it
  // one set of observer lists.
  static SessionManager* GetInstance();

  // The class has no unregister method, so the returned remover is the only handle a caller gets
  // on this registration. Whatever the observer captures must stay valid while it is registered.
  ObserverRemover RegSendMsgAckCb(const SendMsgAckObserver& observer);
  ObserverRemover RegReceiveMsgCb(const ReceiveMsgObserver& observer);
  ObserverRemover RegMsgStatusChangedCb(const MsgStatusChangedObserver& observer);
  ObserverRemover RegReceiveMsgsCb(const ReceiveMsgsObserver& observer);
  // Shares its observer type with RegSendMsgAckCb but has a list of its own, so code interested in
  // both kinds of acknowledgement registers twice.
  ObserverRemover RegSendCustomSysmsgAckCb(const SendMsgAckObserver& observer);
  ObserverRemover RegQueryMsgLogCb(const QueryMsgLogObserver& observer);
  ObserverRemover RegQueryRecentSessionsCb(const QueryRecentSessionsObserver& observer);
  ObserverRemover RegDownloadCb(const DownloadObserver& observer);
  ObserverRemover RegSessionChangedCb(const SessionChangedObserver& observer);

  // Without a callback parameter, the answer goes to the observers of RegQueryRecentSessionsCb, as
  // the unread count together with the session list.
  void QueryAllRecentSessions();
  // Observers get the replies to other conversations' queries too, so they must compare the
  // reported id and type with their own. Since limit and anchor_time are both integers, swapping
  // them compiles and narrows the time to an int.
  void QueryMsgLog(const std::string& id, int type, int limit, int64_t anchor_time);
  // The two times have the same type, so the compiler does not notice when they are passed in the
  // wrong order.
  void QueryMsgLogOnline(const std::string& id, int type, int limit, int64_t start_time,
                         int64_t end_time);
  // False when the id cannot go into a request (nothing is sent).
  bool DeleteRecentSession(int type, const std::string& id, const std::string& extension);
  // The type comes before the id here, as in DeleteRecentSession and ResetUnread, while the log
  // queries above take the id first.
  bool SetSessionTop(int type, const std::string& id, bool top, const std::string& extension);
  bool ResetUnread(int type, const std::string& id, const std::string& extension);
  // Unlike SetUserMute this takes no callback, so the bool is all that the caller gets back
  // directly.
  bool SetTeamMute(const std::string& team_id, bool mute);
  // Returns no remover, and the fields below hold no list for these two observers, so a caller
  // cannot withdraw them through this class. What they capture must therefore live as long as
  // changes can be reported.
  void RegSpecialRelationshipChangedCb(MuteObserver mute_observer, BlackObserver black_observer);

  // Builds the message without sending it. The caller chooses client_msg_id and should keep it,
  // because StopSendMsg asks for it again. It stands next to content and both are strings, so a
  // swap compiles.
  static std::string CreateTextMessage(const std::string& receiver_id, int session_type,
                                       const std::string& client_msg_id, const std::string& content,
                                       const nim::MessageSetting& setting, int64_t timetag = 0);
  static std::string CreateTipMessage(const std::string& receiver_id, int session_type,
                                      const std::string& client_msg_id, const std::string& content,
                                      const nim::MessageSetting& setting, int64_t timetag = 0);
  // The picture's description and the path of its file come in separately, as they do for audio,
  // video and other files.
  static std::string CreateImageMessage(const std::string& receiver_id, int session_type,
                                        const std::string& client_msg_id, const nim::IMImage& image,
                                        const std::string& file_path,
                                        const nim::MessageSetting& setting, int64_t timetag = 0);
  static std::string CreateAudioMessage(const std::string& receiver_id, int session_type,
                                        const std::string& client_msg_id, const nim::IMAudio& audio,
                                        const std::string& file_path,
                                        const nim::MessageSetting& setting, int64_t timetag = 0);
  static std::string CreateVideoMessage(const std::string& receiver_id, int session_type,
                                        const std::string& client_msg_id, const nim::IMVideo& video,
                                        const std::string& file_path,
                                        const nim::MessageSetting& setting, int64_t timetag = 0);
  static std::string CreateFileMessage(const std::string& receiver_id, int session_type,
                                       const std::string& client_msg_id, const nim::IMFile& file,
                                       const std::string& file_path,
                                       const nim::MessageSetting& setting, int64_t timetag = 0);
  // Has no file_path, since a location is described by the IMLocation alone and there is no file
  // to upload.
  static std::string CreateLocationMessage(const std::string& receiver_id, int session_type,
                                           const std::string& client_msg_id,
                                           const nim::IMLocation& location,
                                           const nim::MessageSetting& setting, int64_t timetag = 0);

  // The progress callback covers the file upload only. The acknowledgement of the message itself
  // comes later, as a SendMessageArc, to the observers of RegSendMsgAckCb.
  static void SendMsg(const std::string& json_msg, const std::string& extension,
                      const nim::Talk::FileUpPrgCallback& progress);
  // Needs the message type besides the id, so a caller that wants to cancel must remember both
  // from the time of sending.
  static void StopSendMsg(const std::string& client_msg_id, int msg_type,
                          const std::string& extension);
  // Takes the whole message rather than its id, so the caller must still hold it, for example from
  // ParseMessage or from an observer.
  static void RecallMsg(const nim::IMMessage& message, const std::string& notify,
                        const nim::Talk::RecallMsgCallback& callback, const std::string& extension);
  static void InsertLocalMsg(const std::string& account_id, const nim::IMMessage& message,
                             bool update_session, const nim::MsgLog::WriteMsglogCallback& callback);
  // The bool comes back from the call itself and the SDK's reply through the callback, so true
  // does not yet confirm the new mute state.
  static bool SetUserMute(const std::string& account_id, bool mute,
                          const nim::User::SetMuteCallback& callback);
  static void QueryMuteList(const nim::User::GetMuteListCallback& callback);
  static void QueryBlackList(const nim::User::GetBlackListCallback& callback);
  static bool UpdateTeamInfo(const std::string& team_id, const nim::TeamInfo& team_info,
                             const TeamEventCallback& callback, const std::string& extension);

  // The result is written through the pointer, so use the message only after a true return.
  static bool ParseMessage(const std::string& json, nim::IMMessage* message);
  // Works on a message that is already parsed, so text input goes through ParseMessage first. Each
  // attachment parser fills a different type, and the caller has to pick the one that fits the
  // message.
  static bool ParseImageMessageAttach(const nim::IMMessage& message, nim::IMImage* image);
  static bool ParseAudioMessageAttach(const nim::IMMessage& message, nim::IMAudio* audio);
  static bool ParseVideoMessageAttach(const nim::IMMessage& message, nim::IMVideo* video);
  static bool ParseLocationMessageAttach(const nim::IMMessage& message, nim::IMLocation* location);
  static bool ParseFileMessageAttach(const nim::IMMessage& message, nim::IMFile* file);
  static bool CheckTimeGap(int64_t earlier_time, int64_t later_time);

  // The SDK's events, on the UI-helper task thread.
  void OnSendMsgAck(const nim::SendMessageArc& arc);
  void OnReceiveMsg(const nim::IMMessage& message);
  void OnMsgStatusChanged(const nim::MessageStatusChangedResult& result);
  // A batch has a handler and observer type apart from those of OnReceiveMsg, so an observer
  // registered here must take a whole vector.
  void OnReceiveMsgs(const std::vector<nim::IMMessage>& messages);
  void OnSendCustomSysmsgAck(const nim::SendMessageArc& arc);
  void OnQueryMsgLog(int code, const std::string& id, int type,
                     const nim::QueryMsglogResult& result);
  void OnQueryRecentSessions(int unread_count, const nim::SessionDataList& sessions);
  void OnDownload(const std::string& res_id, bool success);
  void OnSessionChanged(int code, const nim::SessionData& session, int total_unread_count);
  // Mute changes go to the mute observer first, then black-list changes to the other.
  static void OnSpecialRelationshipChanged(const nim::SpecialRelationshipChangeEvent& event,
                                           const MuteObserver& mute_observer,
                                           const BlackObserver& black_observer);

private:
  SessionManager() = default;
  // Not static, unlike the two builders below, so the callback it makes can be bound to this
  // object and its observer lists.
  nim::MsgLog::QueryMsgCallback QueryMsgLogReply();
  // Takes the message by value, so filling in further fields does not change the caller's copy.
  static std::string BuildMessage(nim::IMMessage message, const nim::MessageSetting& setting);
  static std::string BuildMediaMessage(nim::IMMessage message, const std::string& attach,
                                       const std::string& file_path,
                                       const nim::MessageSetting& setting);

  ObserverList<SendMsgAckObserver> send_msg_ack_observers_;
  ObserverList<ReceiveMsgObserver> receive_msg_observers_;
  ObserverList<MsgStatusChangedObserver> msg_status_changed_observers_;
  ObserverList<ReceiveMsgsObserver> receive_msgs_observers_;
  // Has the same element type as send_msg_ack_observers_, so using the wrong one of the two
  // compiles without complaint.
  ObserverList<SendMsgAckObserver> send_custom_sysmsg_ack_observers_;
  ObserverList<QueryMsgLogObserver> query_msg_log_observers_;
  ObserverList<QueryRecentSessionsObserver> query_recent_sessions_observers_;
  ObserverList<DownloadObserver> download_observers_;
  ObserverList<SessionChangedObserver> session_changed_observers_;
};

}  // namespace nim_comp
