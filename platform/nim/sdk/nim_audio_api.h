#pragma once

// The SDK's voice-message module: records AAC files and plays them through an
// audio device that the program hands in (this library has no audio of its own).
// Registrations keep one callback per event, called with a JSON object text:
//   start play / stop play:   {"file_path", "session_id", "msg_id"} (code: the result)
//   start capture:            {} (code: 200 when the device records)
//   stop capture:             {"session_id", "msg_id", "file_path", "file_ext", "file_size",
//                              "duration"} (ms)
//   cancel:                   {}
//   capture devices:          {"devices": [names]}
// The operations answer false when they are refused (and report nothing), true when
// taken. Only format 0 (AAC) is known; the message id names the recording's file in the
// module's folder, so it must be a plain file name.

#include <stdbool.h>
#include <stdint.h>

#include "nim_sdk_api.h"

#ifdef __cplusplus
extern "C" {
#endif

// Called by the device once, from any thread.
typedef void (*nim_audio_device_cb)(int code, const char* json, const void* data);

// The audio device, called from the module's callers' threads; every function
// returns at once.
typedef struct nim_audio_device {
  void* context;
  // 200 when recording into the file began.
  int (*start_capture)(void* context, const char* file_path, int volume);
  // Ends the recording; done gets 200 and {"file_size", "duration"} once the file is complete.
  void (*stop_capture)(void* context, nim_audio_device_cb done, const void* data);
  void (*cancel_capture)(void* context);
  // 200 when playing began; ended runs once when it stops by itself (200 at the end, another
  // code when it broke off), never after stop_play.
  int (*start_play)(void* context, const char* file_path, nim_audio_device_cb ended,
                    const void* data);
  void (*stop_play)(void* context);
  // The capture devices' names as a JSON array text, freed with free().
  char* (*capture_devices)(void* context);
} nim_audio_device;

// The device stays in use until another is set (null: none).
NIM_SDK_EXPORT void nim_audio_set_device(const nim_audio_device* device);
NIM_SDK_EXPORT bool nim_audio_init_module(const char* user_data_parent_path);
NIM_SDK_EXPORT bool nim_audio_uninit_module();
NIM_SDK_EXPORT bool nim_audio_play_audio(const char* file_path, const char* session_id,
                                         const char* msg_id, int audio_format);
NIM_SDK_EXPORT bool nim_audio_stop_play_audio();
NIM_SDK_EXPORT bool nim_audio_start_capture(const char* session_id, const char* msg_id,
                                            int audio_format, int volume, int loudness);
NIM_SDK_EXPORT bool nim_audio_stop_capture();
NIM_SDK_EXPORT bool nim_audio_cancel_audio(const char* file_path);
NIM_SDK_EXPORT bool nim_audio_enum_capture_device();
NIM_SDK_EXPORT void nim_audio_reg_start_play_cb(const char* json_extension, nim_json_cb cb,
                                                const void* user_data);
NIM_SDK_EXPORT void nim_audio_reg_stop_play_cb(const char* json_extension, nim_json_cb cb,
                                               const void* user_data);
NIM_SDK_EXPORT void nim_audio_reg_start_capture_cb(const char* json_extension, nim_json_cb cb,
                                                   const void* user_data);
NIM_SDK_EXPORT void nim_audio_reg_stop_capture_cb(const char* json_extension, nim_json_cb cb,
                                                  const void* user_data);
NIM_SDK_EXPORT void nim_audio_reg_cancel_audio_cb(const char* json_extension, nim_json_cb cb,
                                                  const void* user_data);
NIM_SDK_EXPORT void nim_audio_reg_enum_capture_device_cb(const char* json_extension, nim_json_cb cb,
                                                         const void* user_data);

#ifdef __cplusplus
}
#endif
