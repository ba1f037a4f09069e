#pragma once

#include "platform/agora_rtc/rtc_engine_types.h"

namespace agora {
namespace rtc {

// The engine's events, called on the engine's own event thread. Every event does
// nothing unless overridden.
class IRtcEngineEventHandler {
public:
  virtual ~IRtcEngineEventHandler() = default;

  virtual void onJoinChannelSuccess(const char* /*channel*/, uid_t /*uid*/, int /*elapsed*/) {}
  virtual void onRejoinChannelSuccess(const char* /*channel*/, uid_t /*uid*/, int /*elapsed*/) {}
  virtual void onWarning(int /*warn*/, const char* /*msg*/) {}
  virtual void onError(int /*err*/, const char* /*msg*/) {}
  virtual void onAudioQuality(uid_t /*uid*/, int /*quality*/, unsigned short /*delay*/,
                              unsigned short /*lost*/) {}
  virtual void onAudioVolumeIndication(const AudioVolumeInfo* /*speakers*/,
                                       unsigned int /*speakerNumber*/, int /*totalVolume*/) {}
  virtual void onLeaveChannel(const RtcStats& /*stats*/) {}
  virtual void onRtcStats(const RtcStats& /*stats*/) {}
  virtual void onNetworkQuality(uid_t /*uid*/, int /*txQuality*/, int /*rxQuality*/) {}
  virtual void onFirstLocalVideoFrame(int /*width*/, int /*height*/, int /*elapsed*/) {}
  virtual void onFirstRemoteVideoFrame(uid_t /*uid*/, int /*width*/, int /*height*/,
                                       int /*elapsed*/) {}
  virtual void onUserJoined(uid_t /*uid*/, int /*elapsed*/) {}
  virtual void onUserOffline(uid_t /*uid*/, int /*reason*/) {}
  virtual void onUserMuteAudio(uid_t /*uid*/, bool /*muted*/) {}
  virtual void onUserMuteVideo(uid_t /*uid*/, bool /*muted*/) {}
  virtual void onAudioDeviceStateChanged(const char* /*deviceId*/, int /*deviceType*/,
                                         int /*deviceState*/) {}
  virtual void onVideoDeviceStateChanged(const char* /*deviceId*/, int /*deviceType*/,
                                         int /*deviceState*/) {}
  virtual void onConnectionLost() {}
  virtual void onConnectionInterrupted() {}
};

}  // namespace rtc
}  // namespace agora
