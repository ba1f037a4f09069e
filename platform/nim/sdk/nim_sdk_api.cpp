/*
 * Binds the SDK's C functions to the C++ NimSdk object. Three macros generate the bulk of them: an
 * operation runs a NimSdk member function, a forward sends a named request type with the caller's
 * JSON, and a registration hands over a callback for one event. Such a function asks
 * NimSdk::Current() for a shared_ptr at call time and holds it until it returns, so the instance
 * cannot be destroyed in the middle of the call. Without an instance, operations and forwards are
 * answered with code 408, while a registration's callback is not kept, so callbacks belong after a
 * successful nim_client_init.
 */
#include "nim_sdk_api.h"

#include "nim_sdk.h"
#include "nim_test_driver.h"
#include "sdk_log.h"

#include <json/reader.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

namespace {

// Null, malformed or non-object JSON yields a Config with its defaults, which is passed to
// NimSdk::Init all the same. A missing key reads as a JSON null, and JsonCpp turns that into an
// empty string.
NimSdk::Config ReadConfig(const char* config_json) {
  NimSdk::Config config;
  Json::Value values;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
  // Building a std::string from a null pointer is undefined behaviour, so null has to be replaced
  // first.
  std::string text = config_json != nullptr ? config_json : "";
  std::string errors;
  // Text such as "[1]" parses but is no object, and looking up a key in an array is an error in
  // JsonCpp, so this check has to precede the lookups.
  if (!parser->parse(text.data(), text.data() + text.size(), &values, &errors) ||
      !values.isObject()) {
    return config;
  }
  config.hub_address = values["hub_address"].asString();
  config.ca_file = values["ca_file"].asString();
  config.data_dir = values["data_dir"].asString();
  config.db_key = values["db_encrypt_key"].asString();
  // Strips trailing slashes: "/data/nim//" becomes "/data/nim". The size test leaves a lone "/" as
  // the root and keeps back() from being called on an empty string.
  while (config.data_dir.size() > 1 && config.data_dir.back() == '/') {
    config.data_dir.pop_back();
  }
  // An absent or non-integer value keeps Config's own default; asInt() on a JSON null would put 0
  // there instead.
  if (values["client_type"].isInt()) {
    config.client_type = values["client_type"].asInt();
  }
  return config;
}

// A call the SDK cannot take, not initialised, fails as one without a link does:
// the caller hears of it and frees what it handed over with it.
void RefuseUninitialised(nim_json_cb cb, const void* user_data) {
  constexpr int kNoLink = 408;
  // cb runs on the caller's thread, before the C function returns, so the caller must not hold a
  // lock that its cb also takes.
  if (cb != nullptr) {
    cb(kNoLink, "{}", user_data);
  }
}

// handler is a pointer to a NimSdk member function, so this one body serves every NIM_SDK_CALL
// line. Just one of the two branches takes cb, so this layer never answers a call twice.
void Call(NimSdk::Handler handler, const char* params_json, nim_json_cb cb, const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->Call(handler, params_json, cb, user_data);
  } else {
    RefuseUninitialised(cb, user_data);
  }
}

// The operation is told by its request type, not by a member function, so it needs no method of
// its own in NimSdk.
void Forward(const char* type, const char* params_json, nim_json_cb cb, const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->Forward(type, params_json, cb, user_data);
  } else {
    RefuseUninitialised(cb, user_data);
  }
}

// There is no refusal here: cb expects events, and a call with code 408 would look like one.
void Register(NimSdk::Event event, nim_json_cb cb, const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->Register(event, cb, user_data);
  }
}

}  // namespace

// The unnamed second parameter is the header's json_extension, which is ignored.
#define NIM_SDK_CALL(name, handler)                                                        \
  void name(const char* params_json, const char*, nim_json_cb cb, const void* user_data) { \
    Call(&NimSdk::handler, params_json, cb, user_data);                                    \
  }
// type is plain text, so a misspelt one still compiles and shows up only at run time, whereas a
// wrong handler in NIM_SDK_CALL stops the build.
#define NIM_SDK_FORWARD(name, type)                                                        \
  void name(const char* params_json, const char*, nim_json_cb cb, const void* user_data) { \
    Forward(type, params_json, cb, user_data);                                             \
  }
// #name turns the function's own name into text for the test driver. The note comes before the
// instance lookup, so the driver hears of the call even when no instance takes the callback.
#define NIM_SDK_REGISTER(name, event)                             \
  void name(const char*, nim_json_cb cb, const void* user_data) { \
    NimTestDriver::NoteRegistration(#name);                       \
    Register(NimSdk::event, cb, user_data);                       \
  }

extern "C" {

// Only config_json is used. The app_data_dir argument is ignored, so the data folder has to come
// from the "data_dir" key.
bool nim_client_init(const char*, const char*, const char*, const char* config_json) {
  return NimSdk::Init(ReadConfig(config_json));
}

void nim_client_cleanup(const char*) { NimSdk::Cleanup(); }

// Takes memory from malloc, such as the strdup result of nim_doctrans_get_page_url; memory from
// new must not come here. Null does no harm, since free ignores it.
void nim_global_free_buf(void* data) { std::free(data); }

// Works without an instance, so unlike the event registrations below it can be called before
// nim_client_init.
void nim_global_reg_sdk_log_cb(const char*, nim_sdk_log_cb_func cb, const void* user_data) {
  SdkLog::SetCallback(cb, user_data);
}

// Each macro line defines one C function. A new one also needs its declaration in nim_sdk_api.h,
// which gives it its default visibility.
NIM_SDK_CALL(nim_client_login, Login)
NIM_SDK_CALL(nim_client_logout, Logout)
NIM_SDK_REGISTER(nim_client_reg_auto_relogin_cb, kAutoRelogin)
NIM_SDK_REGISTER(nim_client_reg_kickout_cb, kKickout)
NIM_SDK_REGISTER(nim_client_reg_disconnect_cb, kDisconnect)
NIM_SDK_REGISTER(nim_client_reg_multispot_login_notify_cb, kMultispot)
NIM_SDK_REGISTER(nim_client_reg_kickout_other_client_cb, kKickoutOther)
NIM_SDK_REGISTER(nim_data_sync_reg_complete_cb, kDataSyncComplete)

void nim_talk_send_msg(const char* params_json, const char*, nim_json_cb cb, const void* user_data,
                       nim_json_cb prg_cb, const void* prg_user_data) {
  // Call has room for one callback, while a send carries a second pair for upload progress, so
  // this function is written out by hand.
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->SendMsgNow(params_json, cb, user_data, prg_cb, prg_user_data);
  }
}
NIM_SDK_CALL(nim_talk_stop_send_msg, StopSendMsg)
NIM_SDK_CALL(nim_talk_recall_msg, NotServed)
NIM_SDK_REGISTER(nim_talk_reg_ack_cb, kSendAck)
NIM_SDK_REGISTER(nim_talk_reg_receive_cb, kReceive)
NIM_SDK_REGISTER(nim_talk_reg_receive_msgs_cb, kReceiveBatch)

NIM_SDK_CALL(nim_sysmsg_send_custom_notification, SendCustomNotification)
NIM_SDK_REGISTER(nim_sysmsg_reg_custom_notification_ack_cb, kCustomSysmsgAck)
NIM_SDK_REGISTER(nim_sysmsg_reg_sysmsg_cb, kSysmsg)

NIM_SDK_CALL(nim_msglog_query_msg_async, QueryMsgLog)
NIM_SDK_CALL(nim_msglog_query_msg_online_async, QueryMsgLogOnline)
NIM_SDK_CALL(nim_msglog_batch_status_read_async, BatchRead)
NIM_SDK_CALL(nim_msglog_insert_msglog_async, InsertMsgLog)
NIM_SDK_CALL(nim_msglog_batch_status_delete_async, BatchDelete)
NIM_SDK_REGISTER(nim_msglog_reg_status_changed_cb, kStatusChanged)

NIM_SDK_FORWARD(nim_session_query_all_recent_session_async, "query_sessions")
NIM_SDK_FORWARD(nim_session_delete_recent_session_async, "delete_session")
NIM_SDK_CALL(nim_session_set_top, SetSessionTop)
NIM_SDK_FORWARD(nim_session_set_unread_count_zero_async, "reset_unread")
NIM_SDK_REGISTER(nim_session_reg_change_cb, kSessionChanged)

NIM_SDK_FORWARD(nim_team_query_all_my_teams_info_async, "query_my_teams")
NIM_SDK_CALL(nim_team_query_team_info_async, QueryTeamInfoLocal)
NIM_SDK_FORWARD(nim_team_query_team_info_online_async, "query_team_info")
NIM_SDK_FORWARD(nim_team_query_team_members_async, "query_team_members")
NIM_SDK_FORWARD(nim_team_invite_async, "team_invite")
NIM_SDK_FORWARD(nim_team_dismiss_async, "team_dismiss")
NIM_SDK_FORWARD(nim_team_leave_async, "team_leave")
NIM_SDK_FORWARD(nim_team_mute_async, "team_mute")
NIM_SDK_FORWARD(nim_team_update_team_info_async, "team_update")
NIM_SDK_REGISTER(nim_team_reg_team_event_cb, kTeamEvent)

NIM_SDK_CALL(nim_user_set_mute, SetMute)
NIM_SDK_CALL(nim_user_set_black, SetBlack)
NIM_SDK_CALL(nim_user_get_mute_blacklist, GetMuteBlacklist)
NIM_SDK_REGISTER(nim_user_reg_special_relationship_changed_cb, kRelationship)

NIM_SDK_REGISTER(nim_nos_reg_download_cb, kDownload)

NIM_SDK_FORWARD(nim_rts_start, "rts_start")
NIM_SDK_FORWARD(nim_rts_ack, "rts_ack")
NIM_SDK_FORWARD(nim_rts_control, "rts_control")
NIM_SDK_FORWARD(nim_rts_create_conf, "rts_create_conf")
NIM_SDK_FORWARD(nim_rts_join_conf, "rts_join_conf")
NIM_SDK_FORWARD(nim_rts_hangup, "rts_hangup")
void nim_rts_send_data(const char* params_json, const char*, nim_json_cb cb,
                       const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->RtsSendDataNow(params_json, cb, user_data);
  }
}
NIM_SDK_REGISTER(nim_rts_set_start_notify_cb_func, kRtsStart)
NIM_SDK_REGISTER(nim_rts_set_ack_notify_cb_func, kRtsAck)
NIM_SDK_REGISTER(nim_rts_set_sync_ack_notify_cb_func, kRtsSyncAck)
NIM_SDK_REGISTER(nim_rts_set_connect_notify_cb_func, kRtsConnect)
NIM_SDK_REGISTER(nim_rts_set_member_change_cb_func, kRtsMember)
NIM_SDK_REGISTER(nim_rts_set_hangup_notify_cb_func, kRtsHangup)
NIM_SDK_REGISTER(nim_rts_set_control_notify_cb_func, kRtsControl)
NIM_SDK_REGISTER(nim_rts_set_rec_data_cb_func, kRtsData)

NIM_SDK_CALL(nim_doctrans_get_info_list, GetDocInfoList)
NIM_SDK_REGISTER(nim_doctrans_reg_notify_cb, kDocTransNotify)
void nim_nos_upload_ex(const char* local_file, const char*, nim_json_cb res_cb,
                       const void* res_user_data, nim_json_cb prg_cb, const void* prg_user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    // local_file is a bare path, not JSON. UploadFile takes a std::string, so null must be
    // replaced before the conversion.
    sdk->UploadFile(local_file != nullptr ? local_file : "", res_cb, res_user_data, prg_cb,
                    prg_user_data);
  }
}

// Prefix "docs/a", picture type 11, quality 2 and page 3 give "docs/a/2/3.png". Bad input gives an
// empty string and not null, and that string has to be freed as well.
char* nim_doctrans_get_page_url(const char* url_prefix, int pic_type, int quality, int page) {
  std::string url;
  const char* extension = pic_type == 10 ? ".jpg" : pic_type == 11 ? ".png" : nullptr;
  // The null test must come before *url_prefix is read. Quality may be 0, but pages count from 1.
  if (url_prefix != nullptr && *url_prefix != '\0' && extension != nullptr && quality >= 0 &&
      page >= 1) {
    url = std::string(url_prefix) + "/" + std::to_string(quality) + "/" + std::to_string(page) +
          extension;
  }
  // url's buffer dies on return, so the caller gets a copy; strdup allocates with malloc, which
  // matches the std::free in nim_global_free_buf.
  return strdup(url.c_str());
}

}  // extern "C"
