#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "foundation/observer_list.h"
#include "rtc/channel/base_chat_channel.h"

struct AgoraDeviceSet;
class AGAudioDeviceManager;

// The chat channel over the Agora media channel: joins through the vchat
// manager and drives the device wrappers of the device set it was given.
class AgoraChatChannel : public BaseChatChannel {
public:
  explicit AgoraChatChannel(bool is_creator);
  ~AgoraChatChannel() override;

  bool JoinChannel(const ChannelJoinInfo& info, ChatJoinCallback callback) override;
  bool StartPublish() override { return true; }
  void LeaveChannel() override;
  void OpenAudioDevices(const std::string& speaker_id, const std::string& mic_id) override;
  void StartRecording() override;
  void StopRecording() override;
  void SetSpeakerVolume(int volume) override;
  void SetMicVolume(int volume) override;
  int GetSpeakerVolume() override;
  int GetMicVolume() override;
  void StopSpeaker() override;
  void StopMic() override;
  void CloseVideo(int window, unsigned int uid) override;
  void StartDefaultCamera(int window) override;
  void StopCamera() override;
  void HideRemoteVideo(int window, unsigned int uid) override;
  void SelectSpeaker(const std::string& device_id) override;
  void SelectMic(const std::string& device_id) override;
  void StartCamera(int window, const std::string& camera_id) override;
  bool ShowLocalVideo(int window) override;
  void ShowRemoteVideo(int window, unsigned int uid) override;
  int GetChannelType() override;
  std::string GetChannelId() override;

private:
  void OnJoinSuccess(const std::string& channel, uint32_t uid);
  // The device set the wrappers belong to; null before OpenAudioDevices. Held,
  // so a set the device manager released answers empty rather than vanishing.
  std::shared_ptr<AgoraDeviceSet> Devices() const;
  static void Select(AGAudioDeviceManager* wrapper, const std::string& device_id);

  mutable std::mutex mutex_;
  std::shared_ptr<AgoraDeviceSet> devices_;
  ObserverRemover join_registration_;
};
