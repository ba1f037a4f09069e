/*
 * Connects the chat-room SDK with the handlers registered in this process. An event enters through
 * one of the lambdas that RegisterSdkCallbacks installs, is copied into a task by PostToManager
 * and reaches the matching handler list on the UI-helper thread. Requests go the other way: the
 * methods pack their arguments where needed and call ChatRoom directly, so a caller's callback is
 * given to the SDK without passing through a list or a task here. No event arrives until
 * RegisterSdkCallbacks has run, while handlers may be added before or after it.
 */
#include "im/service/manager/chatroom_manager.h"

#include "foundation/task_post.h"
#include "platform/nim/nim_json.h"

namespace nim_comp {

namespace {

using nim_chatroom::ChatRoom;

// Hands an SDK event over to the UI-helper thread, where the manager's handlers run.
template <typename Call>
void PostToManager(Call call) {
  // The call is held by value in a lambda that is not mutable, so it must be callable as const.
  // The weak callback ties the queued task to the manager's lifetime, since the task runs later
  // than the event that caused it.
  ChatroomManager* manager = ChatroomManager::GetInstance();
  PostTask(kThreadUiHelper, manager->ToWeakCallback([call] { call(); }));
}

}  // namespace

ChatroomManager* ChatroomManager::GetInstance() {
  static ChatroomManager manager;
  return &manager;
}

ChatroomManager::ChatroomManager() = default;

void ChatroomManager::RegisterSdkCallbacks() {
  // The lambdas keep a plain pointer to the manager, which relies on the single static instance.
  // The arguments arrive by reference and are captured by value for the task, because the SDK's
  // objects need not outlive this call.
  ChatRoom::RegReceiveMsgCb([this](int64_t room_id, const nim_chatroom::ChatRoomMessage& msg) {
    PostToManager([this, room_id, msg] { receive_msg_handlers_.Notify(room_id, msg); });
  });
  ChatRoom::RegSendMsgAckCb(
      [this](int64_t room_id, int code, const nim_chatroom::ChatRoomMessage& msg) {
        PostToManager(
            [this, room_id, code, msg] { send_msg_ack_handlers_.Notify(room_id, code, msg); });
      });
  ChatRoom::RegEnterCb([this](int64_t room_id, int step, int code,
                              const nim_chatroom::ChatRoomInfo& info,
                              const nim_chatroom::ChatRoomMemberInfo& my_info) {
    // Steps other than kEnterDone end here, before a task is posted, whatever their code. A room
    // that reports steps 1 to 5 therefore causes one notification, and enter handlers always see
    // step 5.
    if (step != kEnterDone) {
      return;
    }
    PostToManager([this, room_id, step, code, info, my_info] {
      enter_handlers_.Notify(room_id, step, code, info, my_info);
    });
  });
  ChatRoom::RegExitCb([this](int64_t room_id, int code, int reason) {
    PostToManager([this, room_id, code, reason] { exit_handlers_.Notify(room_id, code, reason); });
  });
  ChatRoom::RegNotificationCb(
      [this](int64_t room_id, const nim_chatroom::ChatRoomNotification& notification) {
        PostToManager([this, room_id, notification] {
          notification_handlers_.Notify(room_id, notification);
        });
      });
  ChatRoom::RegLinkConditionCb([this](int64_t room_id, int condition) {
    PostToManager(
        [this, room_id, condition] { link_condition_handlers_.Notify(room_id, condition); });
  });
}

void ChatroomManager::RequestEnter(int64_t room_id, const ChatRoom::RequestEnterCallback& callback,
                                   const std::string& json_extension) {
  ChatRoom::RequestEnter(room_id, json_extension, callback);
}

bool ChatroomManager::Enter(int64_t room_id, const std::string& enter_data,
                            const Json::Value& enter_info, const std::string& json_extension) {
  // A null value becomes an empty string instead of the JSON text for null. An empty object is not
  // null and is still written out as JSON.
  const std::string info = enter_info.isNull() ? std::string() : nim::WriteJson(enter_info);
  return ChatRoom::Enter(room_id, enter_data, info, json_extension);
}

void ChatroomManager::Exit(int64_t room_id, const std::string& json_extension) {
  ChatRoom::Exit(room_id, json_extension);
}

std::string ChatroomManager::CreateRoomMessage(int msg_type, const std::string& client_msg_id,
                                               const std::string& attach,
                                               const Json::Value& settings) {
  // Anything but an object is replaced by an empty one, as string keys cannot be set on an array
  // or a number. The three keys are written after the copy and so win over settings of the same
  // name: msg_type 0 with settings {"msg_type": 9, "x": 1} gives msg_type 0 and keeps x.
  Json::Value msg = settings.isObject() ? settings : Json::Value(Json::objectValue);
  msg["msg_type"] = msg_type;
  msg["msg_attach"] = attach;
  msg["client_msg_id"] = client_msg_id;
  return nim::WriteJson(msg);
}

void ChatroomManager::SendMsg(int64_t room_id, const std::string& json_msg,
                              const std::string& json_extension) {
  ChatRoom::SendMsg(room_id, json_msg, json_extension);
}

void ChatroomManager::GetMembersOnline(int64_t room_id, int type, int64_t offset, int limit,
                                       const ChatRoom::GetMembersCallback& callback,
                                       const std::string& json_extension) {
  Json::Value query(Json::objectValue);
  query["type"] = type;
  // The cast picks one Json::Value constructor; where int64_t is long and Json::Int64 is long
  // long, the plain value would be ambiguous.
  query["offset"] = static_cast<Json::Int64>(offset);
  query["limit"] = limit;
  ChatRoom::GetMembersOnlineAsync(room_id, nim::WriteJson(query), callback, json_extension);
}

void ChatroomManager::GetMembersByIdsOnline(int64_t room_id, const std::list<std::string>& ids,
                                            const ChatRoom::GetMembersCallback& callback,
                                            const std::string& json_extension) {
  ChatRoom::GetMemberInfoByIDsAsync(room_id, ids, callback, json_extension);
}

void ChatroomManager::KickMember(int64_t room_id, const std::string& account,
                                 const std::string& notify_ext,
                                 const ChatRoom::KickMemberCallback& callback,
                                 const std::string& json_extension) {
  ChatRoom::KickMemberAsync(room_id, account, notify_ext, callback, json_extension);
}

void ChatroomManager::GetInfo(int64_t room_id, const ChatRoom::GetRoomInfoCallback& callback,
                              const std::string& json_extension) {
  ChatRoom::GetInfoAsync(room_id, callback, json_extension);
}

// Detaches only the SDK side. Handlers stay in their lists and hear events again after the next
// RegisterSdkCallbacks, and tasks already posted are not cancelled.
void ChatroomManager::UnregCallbacks() { ChatRoom::UnregChatroomCb(); }

ObserverRemover ChatroomManager::RegReceiveMsgCb(const ReceiveMsgHandler& handler) {
  return receive_msg_handlers_.Add(handler);
}

ObserverRemover ChatroomManager::RegSendMsgAckCb(const SendMsgAckHandler& handler) {
  return send_msg_ack_handlers_.Add(handler);
}

ObserverRemover ChatroomManager::RegEnterCb(const EnterHandler& handler) {
  return enter_handlers_.Add(handler);
}

ObserverRemover ChatroomManager::RegExitCb(const ExitHandler& handler) {
  return exit_handlers_.Add(handler);
}

ObserverRemover ChatroomManager::RegReceiveNotificationCb(const NotificationHandler& handler) {
  return notification_handlers_.Add(handler);
}

ObserverRemover ChatroomManager::RegLinkConditionCb(const LinkConditionHandler& handler) {
  return link_condition_handlers_.Add(handler);
}

}  // namespace nim_comp
