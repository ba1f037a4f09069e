#pragma once

#include <stdint.h>

// The camera that the program hands to the IM SDK's rooms, laid out as the SDK
// expects it. start and stop return at once; frames come from any thread.
extern "C" {

// One I420 frame, width and height even; never called once stop returned.
typedef void (*nim_vchat_camera_frame_cb)(const char* data, uint32_t size, uint32_t width,
                                          uint32_t height, const void* user_data);

typedef struct nim_vchat_camera {
  void* context;
  // 200 when the camera on that path starts; frames then go to frame until stop.
  int (*start)(void* context, const char* path, nim_vchat_camera_frame_cb frame,
               const void* user_data);
  void (*stop)(void* context);
  // The cameras as a JSON array text of {"path", "name"} made with malloc.
  char* (*devices)(void* context);
} nim_vchat_camera;
}
