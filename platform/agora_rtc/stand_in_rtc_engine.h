#pragma once

#include <memory>
#include <string>

#include "platform/agora_rtc/i_rtc_engine.h"
#include "platform/agora_rtc/rtc_room_link.h"
#include "platform/agora_rtc/stand_in_audio_device_manager.h"
#include "platform/agora_rtc/stand_in_video_device_manager.h"

namespace agora {
namespace rtc {

// The engine: records what it is asked (RtcCallLog), hands out the device
// managers and the parameter interface, and sends its events through the
// event thread to the handler it was initialised with.
class StandInRtcEngine final : public IRtcEngine {
public:
  StandInRtcEngine();

  void release(bool sync) override;
  int initialize(const RtcEngineContext& context) override;
  int queryInterface(INTERFACE_ID_TYPE iid, void** inter) override;
  int joinChannel(const char* channelKey, const char* channelName, const char* info,
                  uid_t uid) override;
  int leaveChannel() override;
  int setChannelProfile(int profile) override;
  int setClientRole(int role, const char* permissionKey) override;
  int enableVideo() override;
  int disableVideo() override;
  int startPreview() override;
  int stopPreview() override;
  int setVideoProfile(int profile, bool swapWidthAndHeight) override;
  int setupRemoteVideo(const VideoCanvas& canvas) override;
  int setupLocalVideo(const VideoCanvas& canvas) override;
  int setAudioProfile(int profile, int scenario) override;

private:
  ~StandInRtcEngine() override;

  bool initialized_ = false;
  std::string channel_;
  // The joined channel on the hub, when one is set; kept after a leave until the
  // next join or the release, so the leave reaches the hub before the link closes.
  std::unique_ptr<RtcRoomLink> room_;
  // The engine's own device managers, handed out by queryInterface.
  std::unique_ptr<StandInAudioDeviceManager> audio_ = std::make_unique<StandInAudioDeviceManager>();
  std::unique_ptr<StandInVideoDeviceManager> video_ = std::make_unique<StandInVideoDeviceManager>();
};

}  // namespace rtc
}  // namespace agora
