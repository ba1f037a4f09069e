/*
 * Declares the options of an outgoing real-time session and the single manager through which
 * sessions are started, answered, fed with data and ended. Requests go down to nim::Rts with a
 * callback for their own result, while events from the other side come up through the On...
 * methods into one observer list per event kind. A user of the manager registers its handlers
 * before starting or answering a session, so that no early event is missed, and compares the
 * session id in each notification with its own.
 */
#pragma once

#include <functional>
#include <string>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_rts.h"

namespace nim_comp {

// The options of an outgoing real-time session.
struct RtsStartOptions {
  // The flags default to false, so a caller sets just the ones it wants; ToJsonString sends the
  // others as 0.
  bool custom_video = false;
  bool custom_audio = false;
  bool data_record = false;
  bool audio_record = false;
  // A text sent under the key of the same name, exactly as given.
  std::string apns;
  // The caller's own text for the session. OnStartNotify reads a key of the same name from an
  // incoming start and passes it to the handlers.
  std::string custom_info;
  bool push_enable = false;
  bool need_badge = false;
  bool need_nick = false;
  std::string payload;
  std::string sound;
  bool keepcalling = false;
  // Kept by the caller; not sent.
  bool webrtc = false;

  // The keys the SDK takes, each bool as 1 or 0.
  std::string ToJsonString() const;
};

// Forwards real-time session operations to the SDK and fans each session event
// out to the handlers registered for it. Handlers get the session id and match
// the sessions they own themselves.
class RtsManager : public nbase::SupportWeakCallback {
public:
  using StartNotifyHandler =
      std::function<void(const std::string& session_id, int channel_type, const std::string& uid,
                         const std::string& custom_info, const std::string& channel_id)>;
  using AckNotifyHandler = std::function<void(const std::string& session_id, int channel_type,
                                              bool accept, const std::string& uid)>;
  using ConnectNotifyHandler = std::function<void(const std::string& session_id, int channel_type,
                                                  int code, const std::string& json)>;
  using MemberChangeHandler = std::function<void(const std::string& session_id, int channel_type,
                                                 const std::string& uid, int change_type)>;
  using HangupNotifyHandler =
      std::function<void(const std::string& session_id, const std::string& uid)>;
  using ControlNotifyHandler = std::function<void(const std::string& session_id,
                                                  const std::string& info, const std::string& uid)>;
  using RecDataHandler = std::function<void(const std::string& session_id, int channel_type,
                                            const std::string& uid, const std::string& data)>;

  // The one instance is created on first use and lives until the process exits.
  static RtsManager* GetInstance();

  // uid names the party to call. The options are turned into text during the call, so the struct
  // can be changed or dropped afterwards.
  void StartRts(int channel_type, const std::string& uid, const RtsStartOptions& options,
                const nim::Rts::StartChannelCallback& callback);
  // Answers a session announced by a start event: session_id and channel_type are the ones from
  // that event, and accept false turns it down.
  void Ack(const std::string& session_id, int channel_type, bool accept, bool data_record,
           bool audio_record, const nim::Rts::AckCallback& callback);
  // Sends a free text within a session; a text coming from the other side arrives through
  // OnControlNotify.
  void Control(const std::string& session_id, const std::string& info,
               const nim::Rts::ControlCallback& callback);
  // The conference is identified by its name, not by a session id, and JoinConf takes that same
  // name.
  void CreateConf(const std::string& name, const std::string& custom_info,
                  const nim::Rts::CreateConfCallback& callback);
  void JoinConf(const std::string& name, int data_record,
                const nim::Rts::JoinConfCallback& callback);
  // Ends the session from this side. An end made known by the SDK's event comes through
  // OnHangupNotify with the uid concerned.
  void Hangup(const std::string& session_id, const nim::Rts::HangupCallback& callback);
  // The data is a std::string used as a byte container, so it can hold zero bytes; its length
  // counts, not a terminator.
  void SendData(const std::string& session_id, int channel_type, const std::string& data,
                const std::string& uid);

  // Handlers may be called on another thread than the one that registered them, so state they
  // share with their owner needs care. Keep the returned remover for as long as the handler's
  // owner lives.
  ObserverRemover RegStartNotifyCb(const StartNotifyHandler& handler);
  ObserverRemover RegAckNotifyCb(const AckNotifyHandler& handler);
  ObserverRemover RegSyncAckNotifyCb(const AckNotifyHandler& handler);
  ObserverRemover RegConnectNotifyCb(const ConnectNotifyHandler& handler);
  ObserverRemover RegMemberChangeCb(const MemberChangeHandler& handler);
  ObserverRemover RegHangupNotifyCb(const HangupNotifyHandler& handler);
  ObserverRemover RegControlNotifyCb(const ControlNotifyHandler& handler);
  ObserverRemover RegRecDataCb(const RecDataHandler& handler);

  // The SDK's events, in its order: on the UI-helper task thread, except received
  // data and control texts, which come on the SDK's thread unless an event before
  // them still waits there. The start event's extension text carries
  // "custom_info" and "channel_id".
  void OnStartNotify(const std::string& session_id, int channel_type, const std::string& uid,
                     const std::string& json_extension);
  // An answer to a session started from here; accept tells whether it was taken.
  void OnAckNotify(const std::string& session_id, int channel_type, bool accept,
                   const std::string& uid);
  // Kept apart from OnAckNotify although the arguments are alike, so that handlers can tell the
  // two kinds of answer apart.
  void OnSyncAckNotify(const std::string& session_id, int channel_type, bool accept,
                       const std::string& uid);
  // The code is passed on without being judged here; handlers have to tell success from failure.
  void OnConnectNotify(const std::string& session_id, int channel_type, int code,
                       const std::string& json);
  void OnMemberChange(const std::string& session_id, int channel_type, const std::string& uid,
                      int change_type);
  void OnHangupNotify(const std::string& session_id, const std::string& uid);
  void OnControlNotify(const std::string& session_id, const std::string& info,
                       const std::string& uid);
  void OnRecData(const std::string& session_id, int channel_type, const std::string& uid,
                 const std::string& data);

private:
  // Private, so GetInstance is the way to the object and the SDK's events and the handlers meet in
  // the same observer lists.
  RtsManager() = default;

  // One list per event kind, so a notification calls just the handlers registered for that kind.
  ObserverList<StartNotifyHandler> start_handlers_;
  ObserverList<AckNotifyHandler> ack_handlers_;
  ObserverList<AckNotifyHandler> sync_ack_handlers_;
  ObserverList<ConnectNotifyHandler> connect_handlers_;
  ObserverList<MemberChangeHandler> member_change_handlers_;
  ObserverList<HangupNotifyHandler> hangup_handlers_;
  ObserverList<ControlNotifyHandler> control_handlers_;
  ObserverList<RecDataHandler> rec_data_handlers_;
};

}  // namespace nim_comp
