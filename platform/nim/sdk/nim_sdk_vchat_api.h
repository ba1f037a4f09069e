#pragma once

// The SDK's audio/video room functions, in the shape of nim_sdk_api.h.
//
//   nim_vchat_create_room     {"room_name", "custom_info"} -> {"channel_id", "room_name"}
//                             (417: the room exists)
//   nim_vchat_join_room       {"mode", "room_name", "session_id", "rtmp_url", "bypass_rtmp",
//                              ...} -> {"channel_id", "room_name", "custom_info"}; a joined
//                             room gives session event 7 with code 200
//   nim_vchat_end             {"session_id"}: leaves the room
//   nim_vchat_start, nim_vchat_callee_ack, nim_vchat_control: code 414 (the hub carries no
//                             one-to-one calls)
// Answered before the call returns (device and volume state is kept here):
//   nim_vchat_enum_device_devpath    {"type"} -> {"type", "devices": [{"path", "name"}]}
//   nim_vchat_start_device           {"type", "path", "fps"} -> {"type", "path"}
//   nim_vchat_end_device             {"type"}
//   nim_vchat_add_device_status_cb   {"type"}: cb keeps getting {"type", "status" 1 started |
//                                    0 ended, "path"}; nim_vchat_remove_device_status_cb {"type"}
//   nim_vchat_set_audio_volumn       {"volume" 0-255, "capture"}; nim_vchat_get_audio_volumn
//                                    {"capture"} -> {"volume"}
//   nim_vchat_set_audio_input_auto_volumn {"auto"}, nim_vchat_set_audio_mute {"mute"},
//   nim_vchat_audio_mute_enabled -> {"mute"}, nim_vchat_set_viewer_mode {"viewer"},
//   nim_vchat_get_viewer_mode -> {"viewer"}, nim_vchat_set_talking_mode {"mode"},
//   nim_vchat_set_member_in_blacklist {"uid", "add", "audio_only"}
// Session events (nim_vchat_set_cb_func): {"type", "channel_id", "code", "content": {...}}:
//   7 connected (code 200), 8 a member joined (code 0) or left (code 1) with {"uid": account},
//   15 volumes with {"audio_volume": {"self": {"status"}, "receiver": [{"uid", "status"}]}}.
// Video frames are I420; a received frame's json is {"account"}, a captured one's {}.
// Captured audio is 16-bit mono PCM with json {"sample_rate"}.

#include "nim_sdk_api.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*nim_vchat_video_data_cb)(uint64_t time, const char* data, uint32_t size,
                                        uint32_t width, uint32_t height, const char* json,
                                        const void* user_data);
typedef void (*nim_vchat_audio_data_cb)(uint64_t time, const char* data, uint32_t size,
                                        const char* json, const void* user_data);

// Hands one I420 frame of the camera in; called from any thread until stop returns.
typedef void (*nim_vchat_camera_frame_cb)(const char* data, uint32_t size, uint32_t width,
                                          uint32_t height, const void* user_data);

// The camera the program hands in (this library has no video of its own). A room
// shows the test pattern for the local party when none is set or it refuses a path.
typedef struct nim_vchat_camera {
  void* context;
  // 200 when the camera on that path starts; frames then go to frame until stop.
  int (*start)(void* context, const char* path, nim_vchat_camera_frame_cb frame,
               const void* user_data);
  // No frame is handed in once this returns.
  void (*stop)(void* context);
  // The cameras as a JSON array text of {"path", "name"}, freed with free().
  char* (*devices)(void* context);
} nim_vchat_camera;

// The camera stays in use until another is set (null: none).
NIM_SDK_EXPORT void nim_vchat_set_camera(const nim_vchat_camera* camera);

#define NIM_SDK_OPERATION(name)                                                                 \
  NIM_SDK_EXPORT void name(const char* params_json, const char* json_extension, nim_json_cb cb, \
                           const void* user_data);

NIM_SDK_EXPORT bool nim_vchat_init(const char* json_extension);
NIM_SDK_EXPORT void nim_vchat_cleanup(const char* json_extension);

NIM_SDK_OPERATION(nim_vchat_create_room)
NIM_SDK_OPERATION(nim_vchat_join_room)
NIM_SDK_OPERATION(nim_vchat_end)
NIM_SDK_OPERATION(nim_vchat_start)
NIM_SDK_OPERATION(nim_vchat_callee_ack)
NIM_SDK_OPERATION(nim_vchat_control)
NIM_SDK_OPERATION(nim_vchat_enum_device_devpath)
NIM_SDK_OPERATION(nim_vchat_start_device)
NIM_SDK_OPERATION(nim_vchat_end_device)
NIM_SDK_OPERATION(nim_vchat_add_device_status_cb)
NIM_SDK_OPERATION(nim_vchat_remove_device_status_cb)
NIM_SDK_OPERATION(nim_vchat_set_audio_volumn)
NIM_SDK_OPERATION(nim_vchat_get_audio_volumn)
NIM_SDK_OPERATION(nim_vchat_set_audio_input_auto_volumn)
NIM_SDK_OPERATION(nim_vchat_set_audio_mute)
NIM_SDK_OPERATION(nim_vchat_audio_mute_enabled)
NIM_SDK_OPERATION(nim_vchat_set_talking_mode)
NIM_SDK_OPERATION(nim_vchat_set_viewer_mode)
NIM_SDK_OPERATION(nim_vchat_get_viewer_mode)
NIM_SDK_OPERATION(nim_vchat_set_member_in_blacklist)
NIM_SDK_EXPORT void nim_vchat_set_cb_func(const char* json_extension, nim_json_cb cb,
                                          const void* user_data);
NIM_SDK_EXPORT void nim_vchat_set_video_data_cb(bool capture, const char* json_extension,
                                                nim_vchat_video_data_cb cb, const void* user_data);
NIM_SDK_EXPORT void nim_vchat_set_audio_data_cb(bool capture, const char* json_extension,
                                                nim_vchat_audio_data_cb cb, const void* user_data);

#undef NIM_SDK_OPERATION

#ifdef __cplusplus
}
#endif
