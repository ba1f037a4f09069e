#pragma once

#include "platform/agora_rtc/i_rtc_engine_event_handler.h"

// Receives the engine's events on the engine's threads and hands each one,
// copied into a closure, to the UI-helper task thread, where AGVchatManager (or,
// for volumes, AgDeviceCbManager) calls its observers. It touches no shared state.
class AGEngineEventHandler final : public agora::rtc::IRtcEngineEventHandler {
public:
  void onJoinChannelSuccess(const char* channel, agora::rtc::uid_t uid, int elapsed) override;
  void onRejoinChannelSuccess(const char* channel, agora::rtc::uid_t uid, int elapsed) override;
  void onError(int err, const char* msg) override;
  void onAudioQuality(agora::rtc::uid_t uid, int quality, unsigned short delay,
                      unsigned short lost) override;
  void onAudioVolumeIndication(const agora::rtc::AudioVolumeInfo* speakers,
                               unsigned int speaker_number, int total_volume) override;
  void onLeaveChannel(const agora::rtc::RtcStats& stats) override;
  void onNetworkQuality(agora::rtc::uid_t uid, int tx_quality, int rx_quality) override;
  void onUserJoined(agora::rtc::uid_t uid, int elapsed) override;
  void onUserOffline(agora::rtc::uid_t uid, int reason) override;
  void onConnectionLost() override;
};
