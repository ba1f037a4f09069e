#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "rtc/channel/channel_join_info.h"
#include "rtc/channel/channel_lifetime.h"

// (code, channel id, uid, vendor's extra text).
using ChatJoinCallback = std::function<void(int code, const std::string& channel_id,
                                            unsigned int uid, const std::string& extra)>;

// A lesson's audio/video channel over one vendor: its room, devices, volumes and
// video windows. Window handles are native window ids; 0 is no window.
class BaseChatChannel : public ChannelLifetime {
public:
  explicit BaseChatChannel(bool is_creator) : is_creator_(is_creator) {}

  // A later join replaces the join info and the callback of the earlier one.
  virtual bool JoinChannel(const ChannelJoinInfo& info, ChatJoinCallback callback) = 0;
  virtual bool StartPublish() = 0;
  virtual void LeaveChannel() = 0;
  virtual void OpenAudioDevices(const std::string& speaker_id, const std::string& mic_id) = 0;
  virtual void StartRecording() = 0;
  virtual void StopRecording() = 0;
  virtual void SetSpeakerVolume(int volume) = 0;
  virtual void SetMicVolume(int volume) = 0;
  virtual int GetSpeakerVolume() = 0;
  virtual int GetMicVolume() = 0;
  virtual void StopSpeaker() = 0;
  virtual void StopMic() = 0;
  virtual void CloseVideo(int window, unsigned int uid) = 0;
  virtual void StartDefaultCamera(int window) = 0;
  virtual void StopCamera() = 0;
  virtual void HideRemoteVideo(int window, unsigned int uid) = 0;
  virtual void SelectSpeaker(const std::string& device_id) = 0;
  virtual void SelectMic(const std::string& device_id) = 0;
  virtual void StartCamera(int window, const std::string& camera_id) = 0;
  virtual bool ShowLocalVideo(int window) = 0;
  virtual void ShowRemoteVideo(int window, unsigned int uid) = 0;
  virtual int GetChannelType() = 0;
  virtual std::string GetChannelId() = 0;

protected:
  bool is_creator() const { return is_creator_; }
  // Join info and callback are read and written under one lock: the vendor's
  // results arrive on the UI-helper thread while the caller works on its own.
  ChannelJoinInfo JoinInfo() const;
  void SetJoinInfo(const ChannelJoinInfo& info);
  void UpdateJoinInfo(const std::function<void(ChannelJoinInfo&)>& change);
  void SetJoinCallback(ChatJoinCallback callback);
  // Calls the current callback, outside the lock, when there is one.
  void ReportJoin(int code, const std::string& channel_id, unsigned int uid,
                  const std::string& extra) const;

private:
  const bool is_creator_;
  mutable std::mutex mutex_;
  ChannelJoinInfo join_info_;
  ChatJoinCallback join_callback_;
};
