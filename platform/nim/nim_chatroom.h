#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "platform/nim/nim_chatroom_def.h"

namespace nim_chatroom {

// Chat rooms of the IM SDK. Results and events run on the SDK's own thread;
// the callers hand them on themselves.
class ChatRoom {
public:
  using RequestEnterCallback = std::function<void(int error_code, const std::string& result)>;
  using ReceiveMsgCallback = std::function<void(int64_t room_id, const ChatRoomMessage& result)>;
  using SendMsgAckCallback =
      std::function<void(int64_t room_id, int error_code, const ChatRoomMessage& result)>;
  using EnterCallback =
      std::function<void(int64_t room_id, int enter_step, int error_code, const ChatRoomInfo& info,
                         const ChatRoomMemberInfo& my_info)>;
  using ExitCallback = std::function<void(int64_t room_id, int error_code, int exit_reason)>;
  using NotificationCallback =
      std::function<void(int64_t room_id, const ChatRoomNotification& notification)>;
  using LinkConditionCallback = std::function<void(int64_t room_id, int condition)>;
  using GetMembersCallback = std::function<void(int64_t room_id, int error_code,
                                                const std::list<ChatRoomMemberInfo>& members)>;
  using KickMemberCallback = std::function<void(int64_t room_id, int error_code)>;
  using GetRoomInfoCallback =
      std::function<void(int64_t room_id, int error_code, const ChatRoomInfo& info)>;
  // Any other operation: (room id, error code, the SDK's JSON answer).
  using JsonCallback =
      std::function<void(int64_t room_id, int error_code, const std::string& json)>;

  static bool Init(const std::string& json_extension);
  static void Cleanup(const std::string& json_extension);

  static void RegReceiveMsgCb(const ReceiveMsgCallback& callback);
  static void RegSendMsgAckCb(const SendMsgAckCallback& callback);
  static void RegEnterCb(const EnterCallback& callback);
  static void RegExitCb(const ExitCallback& callback);
  static void RegNotificationCb(const NotificationCallback& callback);
  static void RegLinkConditionCb(const LinkConditionCallback& callback);
  // Drops the six callbacks above.
  static void UnregChatroomCb();

  static void RequestEnter(int64_t room_id, const std::string& json_extension,
                           const RequestEnterCallback& callback);
  // enter_info: a JSON object text (or ""). False when the SDK lacks the call.
  static bool Enter(int64_t room_id, const std::string& request_enter_data,
                    const std::string& enter_info, const std::string& json_extension);
  static void Exit(int64_t room_id, const std::string& json_extension);
  static void SendMsg(int64_t room_id, const std::string& json_msg,
                      const std::string& json_extension);
  // query: {"type", "offset", "limit"}.
  static void GetMembersOnlineAsync(int64_t room_id, const std::string& query_json,
                                    const GetMembersCallback& callback,
                                    const std::string& json_extension);
  static void GetMemberInfoByIDsAsync(int64_t room_id, const std::list<std::string>& ids,
                                      const GetMembersCallback& callback,
                                      const std::string& json_extension);
  static void KickMemberAsync(int64_t room_id, const std::string& id, const std::string& notify_ext,
                              const KickMemberCallback& callback,
                              const std::string& json_extension);
  static void GetInfoAsync(int64_t room_id, const GetRoomInfoCallback& callback,
                           const std::string& json_extension);
  // The SDK's operations the group class does not use, by the SDK's name, with their
  // parameters as a JSON object text.
  static void Forward(const char* sdk_name, int64_t room_id, const std::string& params_json,
                      const JsonCallback& callback, const std::string& json_extension);
};

}  // namespace nim_chatroom
