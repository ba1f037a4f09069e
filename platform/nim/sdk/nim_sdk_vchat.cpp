/*
 * Offers the rooms, devices and media callbacks of audio and video chat as C functions over the
 * current instance's SdkVChat. Room calls run as NimSdk tasks, device and volume calls finish on
 * the caller's thread in Local, and calls the SDK does not serve go to NimSdk::NotServed. Event,
 * video, audio and device-status callbacks are set on SdkVChat directly. Those paths find their
 * object through NimSdk::Current(), so nim_client_init comes first; nim_vchat_set_camera uses a
 * static function and needs no instance.
 */
#include "nim_sdk_vchat_api.h"

#include "nim_sdk.h"
#include "nim_test_driver.h"

#include <memory>

namespace {

using RoomTask = void (SdkVChat::*)(const Json::Value& params, nim_json_cb cb,
                                    const void* user_data);

// A room task receives cb and user_data along with the parameters, so it can answer the caller
// itself. The lambda keeps only a bare pointer, so it must not run after the instance is
// destroyed.
void Run(RoomTask task, const char* params_json, nim_json_cb cb, const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    NimSdk* raw = sdk.get();
    sdk->CallTask([raw, task, cb, user_data](
                      const Json::Value& params) { (raw->VChat().*task)(params, cb, user_data); },
                  params_json, cb, user_data);
  }
}

// Device and volume calls answer before they return, on the caller's thread.
void Local(const char* name, const char* params_json, nim_json_cb cb, const void* user_data) {
  // Held for the whole function, so the instance survives even if cb below calls
  // nim_client_cleanup.
  std::shared_ptr<NimSdk> sdk = NimSdk::Current();
  if (!sdk) {
    return;
  }
  Json::Value params;
  // 414 is the answer when ReadParams rejects the text; otherwise DeviceCall can change it through
  // the pointer.
  int code = 414;
  Json::Value result(Json::objectValue);
  if (NimSdk::ReadParams(params_json, &params)) {
    result = sdk->VChat().DeviceCall(name, params, &code);
  }
  if (cb != nullptr) {
    // The string from Write is a temporary that ends with this statement, so cb must copy the JSON
    // if it wants to keep it.
    cb(code, NimSdk::Write(result).c_str(), user_data);
  }
  // Comes after cb, so the caller has its answer before any follow-up work starts. A call that did
  // not succeed gets no follow-up.
  if (code == 200) {
    sdk->VChat().AfterDeviceCall(name, params);
  }
}

// Goes through NimSdk::Call like a served operation, so the caller is answered by the same route.
void NotServed(const char* params_json, nim_json_cb cb, const void* user_data) {
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->Call(&NimSdk::NotServed, params_json, cb, user_data);
  }
}

}  // namespace

#define NIM_VCHAT_RUN(name, task)                                                          \
  void name(const char* params_json, const char*, nim_json_cb cb, const void* user_data) { \
    Run(&SdkVChat::task, params_json, cb, user_data);                                      \
  }
// The function's own name is the text DeviceCall receives to tell the calls apart, so renaming a
// function here changes what DeviceCall is asked for.
#define NIM_VCHAT_LOCAL(name)                                                              \
  void name(const char* params_json, const char*, nim_json_cb cb, const void* user_data) { \
    Local(#name, params_json, cb, user_data);                                              \
  }
#define NIM_VCHAT_NOT_SERVED(name)                                                         \
  void name(const char* params_json, const char*, nim_json_cb cb, const void* user_data) { \
    NotServed(params_json, cb, user_data);                                                 \
  }

extern "C" {

// Rooms ride on the IM connection: nothing of their own to start or stop.
bool nim_vchat_init(const char*) { return true; }
void nim_vchat_cleanup(const char*) {}

void nim_vchat_set_camera(const nim_vchat_camera* camera) { SdkVChat::SetCamera(camera); }

NIM_VCHAT_RUN(nim_vchat_create_room, CreateRoom)
NIM_VCHAT_RUN(nim_vchat_join_room, JoinRoom)
NIM_VCHAT_RUN(nim_vchat_end, End)
NIM_VCHAT_NOT_SERVED(nim_vchat_start)
NIM_VCHAT_NOT_SERVED(nim_vchat_callee_ack)
NIM_VCHAT_NOT_SERVED(nim_vchat_control)
NIM_VCHAT_LOCAL(nim_vchat_enum_device_devpath)
NIM_VCHAT_LOCAL(nim_vchat_start_device)
NIM_VCHAT_LOCAL(nim_vchat_end_device)
NIM_VCHAT_LOCAL(nim_vchat_set_audio_volumn)
NIM_VCHAT_LOCAL(nim_vchat_get_audio_volumn)
NIM_VCHAT_LOCAL(nim_vchat_set_audio_input_auto_volumn)
NIM_VCHAT_LOCAL(nim_vchat_set_audio_mute)
NIM_VCHAT_LOCAL(nim_vchat_audio_mute_enabled)
NIM_VCHAT_LOCAL(nim_vchat_set_talking_mode)
NIM_VCHAT_LOCAL(nim_vchat_set_viewer_mode)
NIM_VCHAT_LOCAL(nim_vchat_get_viewer_mode)
NIM_VCHAT_LOCAL(nim_vchat_set_member_in_blacklist)

void nim_vchat_add_device_status_cb(const char* params_json, const char*, nim_json_cb cb,
                                    const void* user_data) {
  Json::Value params;
  std::shared_ptr<NimSdk> sdk = NimSdk::Current();
  // The type must lie from 0 up to, but not including, kDeviceTypes; anything else leaves the
  // callbacks untouched. isInt() stands before asInt() because JsonCpp fails on values it cannot
  // convert.
  if (sdk && NimSdk::ReadParams(params_json, &params) && params["type"].isInt() &&
      params["type"].asInt() >= 0 && params["type"].asInt() < SdkVChat::kDeviceTypes) {
    sdk->VChat().SetDeviceStatusCallback(params["type"].asInt(), cb, user_data);
  }
}

void nim_vchat_remove_device_status_cb(const char* params_json, const char* json_extension,
                                       nim_json_cb, const void*) {
  // Removing means storing a null callback, so the parameters need the same "type" as when it was
  // added. The cb and user_data given here are ignored.
  nim_vchat_add_device_status_cb(params_json, json_extension, nullptr, nullptr);
}

void nim_vchat_set_cb_func(const char*, nim_json_cb cb, const void* user_data) {
  // Noted before the instance lookup, so the test driver hears of the call even when there is no
  // instance.
  NimTestDriver::NoteRegistration("nim_vchat_set_cb_func");
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->VChat().SetEventCallback(cb, user_data);
  }
}

void nim_vchat_set_video_data_cb(bool capture, const char*, nim_vchat_video_data_cb cb,
                                 const void* user_data) {
  NimTestDriver::NoteRegistration("nim_vchat_set_video_data_cb");
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->VChat().SetVideoCallback(capture, cb, user_data);
  }
}

void nim_vchat_set_audio_data_cb(bool capture, const char*, nim_vchat_audio_data_cb cb,
                                 const void* user_data) {
  // Unlike the event and video registrations above, this one is not noted with the test driver.
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->VChat().SetAudioCallback(capture, cb, user_data);
  }
}

}  // extern "C"
