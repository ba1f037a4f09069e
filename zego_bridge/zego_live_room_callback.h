/*
 * Declares the one object that listens to the SDK for the program: it implements the room,
 * publisher, player and device-state interfaces together, so the same pointer can be registered
 * for each of them. Every event ends in a member of the same handler record, filled through
 * SetCallbacks. The SDK holds plain pointers to the object, so its owner must unregister it before
 * deleting it.
 */
#pragma once

#include "platform/zego_sdk/zego_live_room.h"
#include "zego_bridge/zego_live_room_callbacks.h"

// Turns the SDK's events into calls of the program's handlers, on the SDK's thread.
class ZegoLiveRoomCallback : public ZEGO::LIVEROOM::IRoomCallback,
                             public ZEGO::LIVEROOM::ILivePublisherCallback,
                             public ZEGO::LIVEROOM::ILivePlayerCallback,
                             public ZEGO::AV::IZegoDeviceStateCallback {
public:
  // Until SetCallbacks runs all handlers are empty, and events are dropped without an error.
  ZegoLiveRoomCallback() = default;

  // Called once, before the adapter is installed; the record is only read afterwards.
  void SetCallbacks(ZegoLiveRoomCallbacks callbacks);

  void OnInitSDK(int error) override;
  void OnLoginRoom(int error, const char* room_id, const ZEGO::LIVEROOM::ZegoStreamInfo* streams,
                   unsigned int count) override;
  void OnLogoutRoom(int error, const char* room_id) override;
  void OnKickOut(int reason, const char* room_id) override;
  void OnDisconnect(int error, const char* room_id) override;
  void OnStreamUpdated(ZEGO::LIVEROOM::ZegoStreamUpdateType type,
                       const ZEGO::LIVEROOM::ZegoStreamInfo* streams, unsigned int count,
                       const char* room_id) override;

  void OnPublishStateUpdate(int state_code, const char* stream_id,
                            const ZEGO::LIVEROOM::ZegoPublishingStreamInfo& info) override;
  void OnJoinLiveRequest(int seq, const char* user_id, const char* user_name,
                         const char* room_id) override;
  void OnPublishQualityUpdate(const char* stream_id, int quality, double video_fps,
                              double video_kbs) override;
  void OnMixStream(const ZEGO::LIVEROOM::ZegoMixStreamResult& result, const char* mix_stream_id,
                   int seq) override;

  void OnPlayStateUpdate(int state_code, const char* stream_id) override;
  void OnJoinLiveResponse(int result, const char* user_id, const char* user_name, int seq) override;

  // The handler gets the state as a number, after copies of the device's id and name.
  void OnVideoDeviceStateChanged(ZEGO::AV::DeviceInfo* device,
                                 ZEGO::AV::DeviceState state) override;

private:
  // Read without a lock on the SDK's thread, so it must not change once the object is registered.
  ZegoLiveRoomCallbacks callbacks_;
};
