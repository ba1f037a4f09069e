/*
 * Connects the chat-room C functions to the current NimSdk in three ways. Entering, leaving,
 * sending and the login state run SdkChatroom member functions inside a NimSdk task, other
 * requests go through NimSdk::Forward under their hub type, and registrations set a callback on
 * SdkChatroom. The rooms have no instance of their own, so nim_client_init has to come before any
 * of these.
 */
#include "nim_sdk_chatroom_api.h"

#include "nim_sdk.h"

#include <memory>

namespace {

using Task = void (SdkChatroom::*)(const Json::Value& params);

// CallTask hands the parsed parameters to the lambda, which calls the chosen member on the
// instance's chat-room object. The task itself gets no cb: the outcome of an enter, exit or send
// reaches the app through the registered callbacks.
void Run(Task task, const char* params_json, nim_json_cb cb, const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    // The lambda holds a bare pointer, so a stored task does not keep the instance alive. In
    // return, the task must not run once the instance is gone.
    NimSdk* raw = sdk.get();
    sdk->CallTask([raw, task](const Json::Value& params) { (raw->Chatroom().*task)(params); },
                  params_json, cb, user_data);
  }
}

// Runs on the caller's thread and not as a task, since there are no parameters to parse.
void RegisterEvent(SdkChatroom::Event event, nim_json_cb cb, const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->Chatroom().Register(event, cb, user_data);
  }
}

// Separate from Run because Task has no callback parameters, while this member answers cb itself.
// user_data is captured as a bare pointer, so it must stay valid until the answer.
void LoginState(const char* params_json, nim_json_cb cb, const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    NimSdk* raw = sdk.get();
    sdk->CallTask(
        [raw, cb, user_data](const Json::Value& params) {
          raw->Chatroom().LoginState(params, cb, user_data);
        },
        params_json, cb, user_data);
  }
}

// Shares its name with a function in nim_sdk_api.cpp; the two do not clash because both sit in
// unnamed namespaces.
void Forward(const char* type, const char* params_json, nim_json_cb cb, const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->Forward(type, params_json, cb, user_data);
  }
}

}  // namespace

// task is pasted behind SdkChatroom::, so a member whose signature does not fit Task fails to
// compile.
#define NIM_CHATROOM_RUN(name, task)                                                       \
  void name(const char* params_json, const char*, nim_json_cb cb, const void* user_data) { \
    Run(&SdkChatroom::task, params_json, cb, user_data);                                   \
  }
#define NIM_CHATROOM_FORWARD(name, type)                                                   \
  void name(const char* params_json, const char*, nim_json_cb cb, const void* user_data) { \
    Forward(type, params_json, cb, user_data);                                             \
  }
#define NIM_CHATROOM_REGISTER(name, event)                        \
  void name(const char*, nim_json_cb cb, const void* user_data) { \
    RegisterEvent(SdkChatroom::event, cb, user_data);             \
  }

extern "C" {

// The chat rooms ride on the IM connection: nothing of their own to start or stop.
bool nim_chatroom_init(const char*) { return true; }
// Leaves entered rooms and registered callbacks as they are.
void nim_chatroom_cleanup(const char*) {}

// This request comes first when joining a room: the enter_data in its answer is a parameter of
// nim_chatroom_enter.
NIM_CHATROOM_FORWARD(nim_plugin_chatroom_request_enter_async, "chatroom_request_enter")
NIM_CHATROOM_RUN(nim_chatroom_enter, Enter)
NIM_CHATROOM_RUN(nim_chatroom_exit, Exit)
NIM_CHATROOM_RUN(nim_chatroom_send_msg, SendMsg)
NIM_CHATROOM_FORWARD(nim_chatroom_get_members_online_async, "chatroom_members")
NIM_CHATROOM_FORWARD(nim_chatroom_get_members_by_ids_online_async, "chatroom_members_by_ids")
NIM_CHATROOM_FORWARD(nim_chatroom_kick_member_async, "chatroom_kick")
NIM_CHATROOM_FORWARD(nim_chatroom_get_info_async, "chatroom_info")
NIM_CHATROOM_FORWARD(nim_chatroom_get_msg_history_online_async, "chatroom_history")
NIM_CHATROOM_FORWARD(nim_chatroom_set_member_attribute_async, "chatroom_set_member_attribute")
NIM_CHATROOM_FORWARD(nim_chatroom_temp_mute_member_async, "chatroom_temp_mute")
NIM_CHATROOM_FORWARD(nim_chatroom_update_my_role_async, "chatroom_update_my_role")
NIM_CHATROOM_FORWARD(nim_chatroom_update_room_info_async, "chatroom_update_room_info")
NIM_CHATROOM_FORWARD(nim_chatroom_queue_offer_async, "chatroom_queue_offer")
NIM_CHATROOM_FORWARD(nim_chatroom_queue_poll_async, "chatroom_queue_poll")
NIM_CHATROOM_FORWARD(nim_chatroom_queue_list_async, "chatroom_queue_list")
NIM_CHATROOM_FORWARD(nim_chatroom_queue_drop_async, "chatroom_queue_drop")
NIM_CHATROOM_REGISTER(nim_chatroom_reg_receive_msg_cb, kReceiveMsg)
NIM_CHATROOM_REGISTER(nim_chatroom_reg_send_msg_ack_cb, kSendAck)
NIM_CHATROOM_REGISTER(nim_chatroom_reg_enter_cb, kEnter)
NIM_CHATROOM_REGISTER(nim_chatroom_reg_exit_cb, kExit)
NIM_CHATROOM_REGISTER(nim_chatroom_reg_receive_notification_cb, kNotification)
NIM_CHATROOM_REGISTER(nim_chatroom_reg_link_condition_cb, kLinkCondition)

void nim_chatroom_get_login_state(const char* params_json, const char*, nim_json_cb cb,
                                  const void* user_data) {
  LoginState(params_json, cb, user_data);
}

}  // extern "C"
