/*
 * Declares an adapter that keeps no fields of its own: the join info and callback are held through
 * the base class, and room and device state belongs to process-wide managers. Two instances would
 * therefore act on the same room and devices.
 */
#pragma once

#include <string>

#include "rtc/channel/base_chat_channel.h"

// The chat channel over a ZEGO room: the room manager logs in, publishes and
// shows the video; the device manager drives the devices.
class ZegoChatChannel : public BaseChatChannel {
public:
  explicit ZegoChatChannel(bool is_creator) : BaseChatChannel(is_creator) {}

  bool JoinChannel(const ChannelJoinInfo& info, ChatJoinCallback callback) override;
  // Retries failed streams; true whatever comes of it.
  bool StartPublish() override;
  void LeaveChannel() override;
  void OpenAudioDevices(const std::string& speaker_id, const std::string& mic_id) override;
  // The empty overrides accept the call and change nothing, so callers can use them without
  // checking the channel type.
  void StartRecording() override {}
  void StopRecording() override {}
  void SetSpeakerVolume(int volume) override;
  void SetMicVolume(int volume) override;
  int GetSpeakerVolume() override;
  int GetMicVolume() override;
  void StopSpeaker() override {}
  void StopMic() override {}
  void CloseVideo(int window, unsigned int uid) override;
  void StartDefaultCamera(int window) override;
  void StopCamera() override;
  void HideRemoteVideo(int /*window*/, unsigned int /*uid*/) override {}
  void SelectSpeaker(const std::string& device_id) override;
  void SelectMic(const std::string& device_id) override;
  void StartCamera(int window, const std::string& camera_id) override;
  bool ShowLocalVideo(int window) override;
  void ShowRemoteVideo(int window, unsigned int uid) override;
  int GetChannelType() override;
  std::string GetChannelId() override;
};
