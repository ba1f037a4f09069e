/*
 * Gives the process one shared access point for chat rooms, with requests going down to the SDK
 * and events coming back through lists of handlers. Events need two registrations:
 * RegisterSdkCallbacks attaches the manager to the SDK, and the Reg methods that take a handler
 * attach a listener to the manager. If the first is missing, the handlers stay silent. Callbacks
 * passed to a request belong to that request alone and never enter the lists.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include <json/value.h>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_chatroom.h"

namespace nim_comp {

// Forwards chat-room operations to the SDK unchanged and fans each chat-room event
// out, on the UI-helper thread, to the handlers registered for it. Operation
// results run on the SDK's own thread.
class ChatroomManager : public nbase::SupportWeakCallback {
public:
  using ReceiveMsgHandler =
      std::function<void(int64_t room_id, const nim_chatroom::ChatRoomMessage& msg)>;
  using SendMsgAckHandler = std::function<void(int64_t room_id, int error_code,
                                               const nim_chatroom::ChatRoomMessage& msg)>;
  using EnterHandler = std::function<void(int64_t room_id, int step, int error_code,
                                          const nim_chatroom::ChatRoomInfo& info,
                                          const nim_chatroom::ChatRoomMemberInfo& my_info)>;
  using ExitHandler = std::function<void(int64_t room_id, int error_code, int exit_reason)>;
  using NotificationHandler =
      std::function<void(int64_t room_id, const nim_chatroom::ChatRoomNotification& notification)>;
  using LinkConditionHandler = std::function<void(int64_t room_id, int condition)>;

  // The step of entering that reaches the enter handlers.
  static constexpr int kEnterDone = 5;

  static ChatroomManager* GetInstance();

  void RequestEnter(int64_t room_id, const nim_chatroom::ChatRoom::RequestEnterCallback& callback,
                    const std::string& json_extension = "");
  // The returned bool is the SDK's immediate answer to the call; the outcome of entering comes
  // later through the handlers added with RegEnterCb.
  bool Enter(int64_t room_id, const std::string& enter_data, const Json::Value& enter_info,
             const std::string& json_extension = "");
  void Exit(int64_t room_id, const std::string& json_extension = "");
  // The message as JSON text: type, attachment and client id plus the settings' keys.
  static std::string CreateRoomMessage(int msg_type, const std::string& client_msg_id,
                                       const std::string& attach, const Json::Value& settings);
  // Takes the message as finished JSON text, such as CreateRoomMessage returns; the
  // acknowledgement is reported to the handlers of RegSendMsgAckCb.
  void SendMsg(int64_t room_id, const std::string& json_msg,
               const std::string& json_extension = "");
  void GetMembersOnline(int64_t room_id, int type, int64_t offset, int limit,
                        const nim_chatroom::ChatRoom::GetMembersCallback& callback,
                        const std::string& json_extension = "");
  void GetMembersByIdsOnline(int64_t room_id, const std::list<std::string>& ids,
                             const nim_chatroom::ChatRoom::GetMembersCallback& callback,
                             const std::string& json_extension = "");
  void KickMember(int64_t room_id, const std::string& account, const std::string& notify_ext,
                  const nim_chatroom::ChatRoom::KickMemberCallback& callback,
                  const std::string& json_extension = "");
  void GetInfo(int64_t room_id, const nim_chatroom::ChatRoom::GetRoomInfoCallback& callback,
               const std::string& json_extension = "");
  // IM start-up, on each start of the SDK: the six chat-room events.
  void RegisterSdkCallbacks();
  // Counterpart of RegisterSdkCallbacks; it leaves the handler lists as they are.
  void UnregCallbacks();

  // Keep the returned remover: the class offers no other means of taking a handler out again. The
  // same holds for the five registrations below.
  ObserverRemover RegReceiveMsgCb(const ReceiveMsgHandler& handler);
  ObserverRemover RegSendMsgAckCb(const SendMsgAckHandler& handler);
  ObserverRemover RegEnterCb(const EnterHandler& handler);
  ObserverRemover RegExitCb(const ExitHandler& handler);
  ObserverRemover RegReceiveNotificationCb(const NotificationHandler& handler);
  ObserverRemover RegLinkConditionCb(const LinkConditionHandler& handler);

private:
  // Private, so that GetInstance is the only source of an object and all callers share the same
  // handler lists.
  ChatroomManager();

  // One list per SDK event, filled by the matching Reg method and notified from tasks on the
  // UI-helper thread.
  ObserverList<ReceiveMsgHandler> receive_msg_handlers_;
  ObserverList<SendMsgAckHandler> send_msg_ack_handlers_;
  ObserverList<EnterHandler> enter_handlers_;
  ObserverList<ExitHandler> exit_handlers_;
  ObserverList<NotificationHandler> notification_handlers_;
  ObserverList<LinkConditionHandler> link_condition_handlers_;
};

}  // namespace nim_comp
