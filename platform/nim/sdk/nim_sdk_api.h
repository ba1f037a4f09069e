#pragma once

// The IM SDK's C functions. Operations take a JSON object text of parameters
// (the hub request's fields; "" or null for none) and call cb exactly once on
// the SDK's thread with a result code and a JSON object text. Registrations keep
// one callback per event; registering again replaces it.
//
// Parameters of the operations the SDK answers from memory:
//   nim_msglog_query_msg_async         {"id", "to_type", "limit", "anchor_time"}
//   nim_msglog_query_msg_online_async  {"id", "to_type", "limit", "from_time", "end_time",
//                                       "reverse"}
//   both answer {"id", "to_type", "source", "count", "content": [messages, newest first
//   unless "reverse"]}; anchor_time/end_time 0 means no upper bound.
//   nim_msglog_insert_msglog_async     {"talk_id", "to_type" (else the message's), "msg": {...}}
//                                      -> {"talk_id", "client_msg_id"}
//   nim_msglog_batch_status_read_async {"id", "to_type"} (P2P: a receipt of the newest
//                                       received message goes to the hub)
//   nim_msglog_batch_status_delete_async {"id", "to_type"}: forgets that session's
//                                       messages of this run -> {"id", "to_type"}
//   nim_session_set_top                {"to_type", "id", "top"} -> {"command": "top", "session"}
//   nim_team_query_team_info_async     {"tid"} -> {"tid", "info"} from the cache (803: not cached)
//   nim_user_set_mute / nim_user_set_black {"accid", "set"} -> {"accid", "set"}
//   nim_user_get_mute_blacklist        -> {"mute": [{"accid", "mute"}], "black": [{"accid",
//   "black"}]} nim_talk_stop_send_msg             {"client_msg_id", "msg_type"}
//   nim_talk_recall_msg: code 414 (the hub has no such request).
// The team changes (nim_team_invite/dismiss/leave/mute/update_team_info_async) take the
// hub's team_invite/... fields; the team-event registration gets the hub's team_event.
// The relationship-changed registration gets {"type": 1 black | 2 mute, "content":
// {"accid", "black" | "mute"}}; the status-changed one {"rescode", "content": [{"talk_id",
// "msg_timetag", "status": 6}]} when a peer read messages; the sysmsg one {"rescode",
// "feature", "content": {...system message...}}.

#include <stdbool.h>

#define NIM_SDK_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*nim_json_cb)(int code, const char* json, const void* user_data);

#define NIM_SDK_OPERATION(name)                                                                 \
  NIM_SDK_EXPORT void name(const char* params_json, const char* json_extension, nim_json_cb cb, \
                           const void* user_data);
#define NIM_SDK_REGISTRATION(name) \
  NIM_SDK_EXPORT void name(const char* json_extension, nim_json_cb cb, const void* user_data);

// config_json keys: "hub_address", "ca_file", "db_encrypt_key", "client_type" (default 4),
// "data_dir" (each account's local data lies in a folder of its name below it).
NIM_SDK_EXPORT bool nim_client_init(const char* app_key, const char* app_data_dir,
                                    const char* install_dir, const char* config_json);
NIM_SDK_EXPORT void nim_client_cleanup(const char* json_extension);
NIM_SDK_EXPORT void nim_global_free_buf(void* data);
// The SDK's log lines (level 2 error, 3 warning), on the thread that writes each;
// a null cb stops them. Without a callback nothing is logged.
typedef void (*nim_sdk_log_cb_func)(int log_level, const char* log, const void* user_data);
NIM_SDK_EXPORT void nim_global_reg_sdk_log_cb(const char* json_extension, nim_sdk_log_cb_func cb,
                                              const void* user_data);

NIM_SDK_OPERATION(nim_client_login)
NIM_SDK_OPERATION(nim_client_logout)
NIM_SDK_REGISTRATION(nim_client_reg_auto_relogin_cb)
NIM_SDK_REGISTRATION(nim_client_reg_kickout_cb)
NIM_SDK_REGISTRATION(nim_client_reg_disconnect_cb)
NIM_SDK_REGISTRATION(nim_client_reg_multispot_login_notify_cb)
NIM_SDK_REGISTRATION(nim_client_reg_kickout_other_client_cb)
// After a login's offline messages: {"type": 2 unread, then 7 roaming, "status": 1 done,
// "info": ""}.
NIM_SDK_REGISTRATION(nim_data_sync_reg_complete_cb)

// nim_talk_send_msg: cb gets the acknowledgement once. A picture, voice message or file
// (msg_type 1, 2, 6) with a "local_res_path" and no "url" in its attachment is first
// uploaded to the file store beside the hub; prg_cb (may be null) gets {"uploaded",
// "total"} from the upload's thread meanwhile, and the message leaves with "url", "md5"
// and "size" in its attachment. A failed upload is the send's failure: the store's HTTP
// status, 404 no such file, 408 not logged in, 414 no store, 500 the transfer failed.
NIM_SDK_EXPORT void nim_talk_send_msg(const char* params_json, const char* json_extension,
                                      nim_json_cb cb, const void* user_data, nim_json_cb prg_cb,
                                      const void* prg_user_data);
NIM_SDK_OPERATION(nim_talk_stop_send_msg)
NIM_SDK_OPERATION(nim_talk_recall_msg)
NIM_SDK_REGISTRATION(nim_talk_reg_ack_cb)
NIM_SDK_REGISTRATION(nim_talk_reg_receive_cb)
NIM_SDK_REGISTRATION(nim_talk_reg_receive_msgs_cb)

NIM_SDK_OPERATION(nim_sysmsg_send_custom_notification)
NIM_SDK_REGISTRATION(nim_sysmsg_reg_custom_notification_ack_cb)
NIM_SDK_REGISTRATION(nim_sysmsg_reg_sysmsg_cb)

NIM_SDK_OPERATION(nim_msglog_query_msg_async)
NIM_SDK_OPERATION(nim_msglog_query_msg_online_async)
NIM_SDK_OPERATION(nim_msglog_batch_status_read_async)
NIM_SDK_OPERATION(nim_msglog_insert_msglog_async)
NIM_SDK_OPERATION(nim_msglog_batch_status_delete_async)
NIM_SDK_REGISTRATION(nim_msglog_reg_status_changed_cb)

NIM_SDK_OPERATION(nim_session_query_all_recent_session_async)
NIM_SDK_OPERATION(nim_session_delete_recent_session_async)
NIM_SDK_OPERATION(nim_session_set_top)
NIM_SDK_OPERATION(nim_session_set_unread_count_zero_async)
NIM_SDK_REGISTRATION(nim_session_reg_change_cb)

NIM_SDK_OPERATION(nim_team_query_all_my_teams_info_async)
NIM_SDK_OPERATION(nim_team_query_team_info_async)
NIM_SDK_OPERATION(nim_team_query_team_info_online_async)
NIM_SDK_OPERATION(nim_team_query_team_members_async)
NIM_SDK_OPERATION(nim_team_invite_async)
NIM_SDK_OPERATION(nim_team_dismiss_async)
NIM_SDK_OPERATION(nim_team_leave_async)
NIM_SDK_OPERATION(nim_team_mute_async)
NIM_SDK_OPERATION(nim_team_update_team_info_async)
NIM_SDK_REGISTRATION(nim_team_reg_team_event_cb)

NIM_SDK_OPERATION(nim_user_set_mute)
NIM_SDK_OPERATION(nim_user_set_black)
NIM_SDK_OPERATION(nim_user_get_mute_blacklist)
NIM_SDK_REGISTRATION(nim_user_reg_special_relationship_changed_cb)

NIM_SDK_REGISTRATION(nim_nos_reg_download_cb)

// nim_rts_send_data: {"session_id", "channel_type", "data", "to" (optional)}; the data is
// JSON text, so NUL bytes travel as \u0000.
NIM_SDK_OPERATION(nim_rts_start)
NIM_SDK_OPERATION(nim_rts_ack)
NIM_SDK_OPERATION(nim_rts_control)
NIM_SDK_OPERATION(nim_rts_create_conf)
NIM_SDK_OPERATION(nim_rts_join_conf)
NIM_SDK_OPERATION(nim_rts_hangup)
NIM_SDK_OPERATION(nim_rts_send_data)
NIM_SDK_REGISTRATION(nim_rts_set_start_notify_cb_func)
NIM_SDK_REGISTRATION(nim_rts_set_ack_notify_cb_func)
NIM_SDK_REGISTRATION(nim_rts_set_sync_ack_notify_cb_func)
NIM_SDK_REGISTRATION(nim_rts_set_connect_notify_cb_func)
NIM_SDK_REGISTRATION(nim_rts_set_member_change_cb_func)
NIM_SDK_REGISTRATION(nim_rts_set_hangup_notify_cb_func)
NIM_SDK_REGISTRATION(nim_rts_set_control_notify_cb_func)
NIM_SDK_REGISTRATION(nim_rts_set_rec_data_cb_func)

// Documents: nim_doctrans_get_info_list {"id", "limit"} -> {"count", "list": [{"id", "name",
// "pic_type", "state", "url_prefix", "page_num", "size", "source_url"}]} (this SDK keeps
// none, so the list is empty); the notification registration gets one such document.
NIM_SDK_OPERATION(nim_doctrans_get_info_list)
NIM_SDK_REGISTRATION(nim_doctrans_reg_notify_cb)
// nim_nos_upload_ex uploads local_file to the file store as a send does: res_cb gets 200
// and {"url", "name", "size", "md5"}, or the failure, once; prg_cb as for a send.
NIM_SDK_EXPORT void nim_nos_upload_ex(const char* local_file, const char* json_extension,
                                      nim_json_cb res_cb, const void* res_user_data,
                                      nim_json_cb prg_cb, const void* prg_user_data);
// A page's URL, "<prefix>/<quality>/<page>.jpg" (".png" for picture type 11); "" for an
// empty prefix, another picture type, a quality below 0 or a page below 1. Freed with
// nim_global_free_buf.
NIM_SDK_EXPORT char* nim_doctrans_get_page_url(const char* url_prefix, int pic_type, int quality,
                                               int page);

#undef NIM_SDK_OPERATION
#undef NIM_SDK_REGISTRATION

#ifdef __cplusplus
}
#endif
