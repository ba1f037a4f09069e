#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "rtc/channel/base_chat_channel.h"

// The chat channel over a NetEase audio/video room: creates or joins the room,
// retries a refused join, and uses the room manager's shared devices under a
// usage bit of its own. Video reaches the views as frames, so windows are unused.
class NimChatChannel : public BaseChatChannel {
public:
  static constexpr int kMaxRetries = 6;
  static constexpr int64_t kRetryDelayUs = 2000000;

  explicit NimChatChannel(bool is_creator) : BaseChatChannel(is_creator) {}

  bool JoinChannel(const ChannelJoinInfo& info, ChatJoinCallback callback) override;
  bool StartPublish() override { return true; }
  void LeaveChannel() override;
  void OpenAudioDevices(const std::string& speaker_id, const std::string& mic_id) override;
  void StartRecording() override {}
  void StopRecording() override {}
  void SetSpeakerVolume(int volume) override;
  void SetMicVolume(int volume) override;
  int GetSpeakerVolume() override;
  int GetMicVolume() override;
  void StopSpeaker() override;
  void StopMic() override;
  void CloseVideo(int window, unsigned int uid) override;
  void StartDefaultCamera(int window) override;
  void StopCamera() override;
  void HideRemoteVideo(int /*window*/, unsigned int /*uid*/) override {}
  void SelectSpeaker(const std::string& device_id) override;
  void SelectMic(const std::string& device_id) override;
  void StartCamera(int window, const std::string& camera_id) override;
  bool ShowLocalVideo(int window) override;
  void ShowRemoteVideo(int /*window*/, unsigned int /*uid*/) override {}
  int GetChannelType() override;
  std::string GetChannelId() override;

private:
  void JoinRoom(uint64_t generation);
  void OnRoomCreated(uint64_t generation, int code, int64_t channel_id, const std::string& json);
  void OnRoomJoined(uint64_t generation, int code, int64_t channel_id, const std::string& json);
  void Fail(int code, const std::string& json);
  // Ends this channel's use of the device type, then starts the listed device
  // or the type's default; the path started.
  std::string RestartDevice(int type, int list_type, const std::string& device_id);

  // Bumped by every join: what an earlier join asked for no longer reports.
  std::atomic<uint64_t> generation_{0};
  // Only grows: a channel that used up its retries fails every later refusal at once.
  std::atomic<int> retries_{0};
  std::mutex camera_mutex_;
  std::string camera_path_;
};
