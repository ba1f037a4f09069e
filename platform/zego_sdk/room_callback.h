#pragma once

#include "platform/zego_sdk/zego_live_room_defines.h"

namespace ZEGO {
namespace LIVEROOM {

// Room events, on the SDK's event thread.
class IRoomCallback {
public:
  virtual void OnInitSDK(int error) = 0;
  virtual void OnLoginRoom(int error, const char* room_id, const ZegoStreamInfo* streams,
                           unsigned int count) = 0;
  virtual void OnLogoutRoom(int error, const char* room_id) = 0;
  virtual void OnKickOut(int reason, const char* room_id) = 0;
  virtual void OnDisconnect(int error, const char* room_id) = 0;
  virtual void OnReconnect(int /*error*/, const char* /*room_id*/) {}
  virtual void OnTempBroken(int /*error*/, const char* /*room_id*/) {}
  virtual void OnStreamUpdated(ZegoStreamUpdateType type, const ZegoStreamInfo* streams,
                               unsigned int count, const char* room_id) = 0;
  virtual void OnStreamExtraInfoUpdated(const ZegoStreamInfo* /*streams*/, unsigned int /*count*/,
                                        const char* /*room_id*/) {}
  virtual void OnCustomCommand(int /*error*/, int /*seq*/, const char* /*room_id*/) {}
  virtual void OnRecvCustomCommand(const char* /*user_id*/, const char* /*user_name*/,
                                   const char* /*content*/, const char* /*room_id*/) {}
  virtual ~IRoomCallback() = default;
};

}  // namespace LIVEROOM
}  // namespace ZEGO
