#pragma once

// The audio device that the program hands to the IM SDK's voice-message module,
// laid out as the module expects it. Every function returns at once; the
// callbacks run later, from any thread, never inside the call that took them.
extern "C" {

typedef void (*nim_audio_device_cb)(int code, const char* json, const void* data);

typedef struct nim_audio_device {
  void* context;
  // 200 when recording the AAC file began.
  int (*start_capture)(void* context, const char* file_path, int volume);
  // done gets 200 and {"file_size", "duration" (ms)} once the file is complete.
  void (*stop_capture)(void* context, nim_audio_device_cb done, const void* data);
  void (*cancel_capture)(void* context);
  // 200 when playing began; ended runs once when it stops by itself, never after stop_play.
  int (*start_play)(void* context, const char* file_path, nim_audio_device_cb ended,
                    const void* data);
  void (*stop_play)(void* context);
  // The capture devices' names as a JSON array text made with malloc.
  char* (*capture_devices)(void* context);
} nim_audio_device;
}
