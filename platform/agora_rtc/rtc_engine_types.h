#pragma once

#include <cstdint>

namespace agora {
namespace rtc {

class IRtcEngineEventHandler;

using uid_t = unsigned int;
using view_t = void*;

// Names and ids of devices come back through buffers of this size.
constexpr int MAX_DEVICE_ID_LENGTH = 512;

enum INTERFACE_ID_TYPE {
  AGORA_IID_AUDIO_DEVICE_MANAGER = 1,
  AGORA_IID_VIDEO_DEVICE_MANAGER = 2,
  AGORA_IID_RTC_ENGINE_PARAMETER = 3,
};

enum ERROR_CODE_TYPE {
  ERR_OK = 0,
  ERR_FAILED = 1,
  ERR_INVALID_ARGUMENT = 2,
  ERR_NOT_READY = 3,
  ERR_NOT_SUPPORTED = 4,
  ERR_REFUSED = 5,
  ERR_NOT_INITIALIZED = 7,
  ERR_JOIN_CHANNEL_REJECTED = 17,
};

enum USER_OFFLINE_REASON_TYPE {
  USER_OFFLINE_QUIT = 0,
  USER_OFFLINE_DROPPED = 1,
  USER_OFFLINE_BECOME_AUDIENCE = 2,
};

struct RtcEngineContext {
  IRtcEngineEventHandler* eventHandler = nullptr;
  const char* appId = nullptr;
};

struct VideoCanvas {
  // The window id of a video view (VideoViewRegistry); the view is posted a
  // VideoFrameEvent per frame while it lives.
  view_t view = nullptr;
  int renderMode = 1;
  uid_t uid = 0;
  void* priv = nullptr;
};

struct AudioVolumeInfo {
  uid_t uid = 0;
  unsigned int volume = 0;
};

struct RtcStats {
  unsigned int duration = 0;
  unsigned int txBytes = 0;
  unsigned int rxBytes = 0;
  unsigned short users = 0;
};

}  // namespace rtc
}  // namespace agora
