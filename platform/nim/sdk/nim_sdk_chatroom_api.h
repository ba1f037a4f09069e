#pragma once

// The SDK's chat-room functions, in the shape of nim_sdk_api.h. Room ids are JSON
// integers.
//
//   nim_plugin_chatroom_request_enter_async {"room_id"} -> {"room_id", "enter_data"}
//   nim_chatroom_enter        {"room_id", "enter_data", "enter_info": {"nick", "ext"} (opt.)}: the
//                             enter registration gets {"room_id", "step" 1, 3 and 5,
//                             "error_code", "info", "member"}; cb is not used
//   nim_chatroom_exit         {"room_id"}: the exit registration gets {"room_id",
//                             "error_code", "exit_reason" 0}; a kick gives "exit_reason" 2
//   nim_chatroom_send_msg     {"room_id", "msg": {"msg_type", "msg_attach", "client_msg_id"}}:
//                             the send-ack registration gets {"room_id", "error_code", "msg"}
//   nim_chatroom_get_members_online_async {"room_id", "type", "offset", "limit"},
//   nim_chatroom_get_members_by_ids_online_async {"room_id", "ids"} -> {"room_id", "members"}
//   nim_chatroom_kick_member_async {"room_id", "id", "notify_ext"} -> {"room_id", "id"}
//   nim_chatroom_get_info_async {"room_id"} -> {"room_id", "info"}
//   nim_chatroom_get_login_state {"room_id"} -> {"room_id", "state" 1 entered | 0}
//   the message history, member attributes, temporary mutes, the own role, room updates and
//   the queue go to the hub with their parameters as they stand and answer with its fields
//   (HUB_PROTOCOL.md: chatroom_history, chatroom_set_member_attribute, chatroom_temp_mute,
//   chatroom_update_my_role, chatroom_update_room_info, chatroom_queue_offer/poll/list/drop).
// Received messages {"room_id", "msg"} and notifications {"room_id", "notification"} come as
// the hub delivers them; the link-condition registration gets {"room_id", "condition" 1} for
// each entered room when the hub connection is lost.

#include "nim_sdk_api.h"

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NIM_SDK_OPERATION(name)                                                                 \
  NIM_SDK_EXPORT void name(const char* params_json, const char* json_extension, nim_json_cb cb, \
                           const void* user_data);
#define NIM_SDK_REGISTRATION(name) \
  NIM_SDK_EXPORT void name(const char* json_extension, nim_json_cb cb, const void* user_data);

NIM_SDK_EXPORT bool nim_chatroom_init(const char* json_extension);
NIM_SDK_EXPORT void nim_chatroom_cleanup(const char* json_extension);

NIM_SDK_OPERATION(nim_plugin_chatroom_request_enter_async)
NIM_SDK_OPERATION(nim_chatroom_enter)
NIM_SDK_OPERATION(nim_chatroom_exit)
NIM_SDK_OPERATION(nim_chatroom_send_msg)
NIM_SDK_OPERATION(nim_chatroom_get_members_online_async)
NIM_SDK_OPERATION(nim_chatroom_get_members_by_ids_online_async)
NIM_SDK_OPERATION(nim_chatroom_kick_member_async)
NIM_SDK_OPERATION(nim_chatroom_get_info_async)
NIM_SDK_OPERATION(nim_chatroom_get_login_state)
NIM_SDK_OPERATION(nim_chatroom_get_msg_history_online_async)
NIM_SDK_OPERATION(nim_chatroom_set_member_attribute_async)
NIM_SDK_OPERATION(nim_chatroom_temp_mute_member_async)
NIM_SDK_OPERATION(nim_chatroom_update_my_role_async)
NIM_SDK_OPERATION(nim_chatroom_update_room_info_async)
NIM_SDK_OPERATION(nim_chatroom_queue_offer_async)
NIM_SDK_OPERATION(nim_chatroom_queue_poll_async)
NIM_SDK_OPERATION(nim_chatroom_queue_list_async)
NIM_SDK_OPERATION(nim_chatroom_queue_drop_async)
NIM_SDK_REGISTRATION(nim_chatroom_reg_receive_msg_cb)
NIM_SDK_REGISTRATION(nim_chatroom_reg_send_msg_ack_cb)
NIM_SDK_REGISTRATION(nim_chatroom_reg_enter_cb)
NIM_SDK_REGISTRATION(nim_chatroom_reg_exit_cb)
NIM_SDK_REGISTRATION(nim_chatroom_reg_receive_notification_cb)
NIM_SDK_REGISTRATION(nim_chatroom_reg_link_condition_cb)

#undef NIM_SDK_OPERATION
#undef NIM_SDK_REGISTRATION

#ifdef __cplusplus
}
#endif
