#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "im/service/manager/audio_data_store.h"
#include "im/service/manager/video_frame_store.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_vchat.h"

namespace nim_comp {

struct VChatDeviceInfo {
  std::string path;
  std::string name;
};

// Rooms, devices, volumes and frames of the IM SDK's audio/video calls for the
// NetEase chat channel, the device pages and the video labels. A device stays
// open while any user's bit is set in its type's mask.
class VChatManager : public nbase::SupportWeakCallback {
public:
  static constexpr int kDeviceTypes = 4;
  enum DeviceType { kAudioIn = 0, kAudioOut = 1, kAudioOutChat = 2, kVideo = 3 };

  using ConnectCallback = std::function<void(int code)>;
  using PeopleCallback = std::function<void(const std::string& account, bool joined)>;
  using VolumeCallback =
      std::function<void(int self_status, const std::map<std::string, int>& statuses)>;
  using LevelCallback = std::function<void(int level)>;

  static VChatManager* GetInstance();

  // The microphone level of 16-bit little-endian PCM: 20 x log10(mean |sample| + 1),
  // 0 for silence and for a buffer without a whole sample, 90 at full scale.
  static int CalcAudioLevel(const char* data, size_t length);

  void CreateRoom(const std::string& room_name, const std::string& custom_info,
                  const nim::VChat::Opt2Callback& callback);
  bool JoinRoom(int mode, const std::string& room_name, const std::string& rtmp_url,
                bool bypass_rtmp, const std::string& session_id,
                const nim::VChat::Opt2Callback& callback);
  void End(const std::string& session_id);
  bool Start(int mode, const std::string& peer_account, const std::string& session_id);
  bool CalleeAck(int64_t channel_id, bool accept, const std::string& session_id);
  void Control(int64_t channel_id, int control);

  void StartDevice(int type, const std::string& device_path, uint32_t usage_bit);
  void EndDevice(int type, uint32_t usage_bit, bool force);
  std::vector<VChatDeviceInfo> GetDeviceList(int type);
  bool GetDefaultDevicePath(int type, int* index, std::string* path);
  void SetDevicePath(const std::string& device_path, int type);

  void SetAudioVolume(uint8_t volume, bool capture);
  uint8_t GetAudioVolume(bool capture);
  void SetAudioInputAutoVolume(bool on);
  void SetAudioMute(bool mute);
  bool IsAudioMuted();
  bool SetTalkingMode(int mode);
  void SetViewerMode(bool viewer);
  bool GetViewerMode();
  void SetMemberInBlacklist(const std::string& account, bool add, bool audio_only,
                            const nim::VChat::OptCallback& callback);

  void SetSessionCallbacks(ConnectCallback connect, PeopleCallback people, VolumeCallback volume);
  void SetAudioLevelCallback(LevelCallback level);

  VideoFrameStore& GetVideoFrameStore() { return video_frame_store_; }
  AudioDataStore& GetAudioDataStore() { return audio_data_store_; }

  // The SDK's events. OnVChatEvent and OnDeviceStatus run on the UI-helper thread;
  // OnAudioData on the SDK's audio thread.
  void OnVChatEvent(int type, int64_t channel_id, int code, const std::string& json);
  void OnDeviceStatus(int type, unsigned int status, const std::string& path);
  void OnAudioData(const char* data, size_t length);

private:
  VChatManager();

  static bool ValidType(int type) { return type >= 0 && type < kDeviceTypes; }
  // Types 1 and 2 share one remembered path.
  std::string& RememberedPath(int type);
  void OnEnumDevices(bool ok, int type, const std::string& json);
  void OnVolumeEvent(const std::string& json);

  VideoFrameStore video_frame_store_;
  AudioDataStore audio_data_store_;
  std::vector<VChatDeviceInfo> device_lists_[kDeviceTypes];
  std::string device_paths_[kDeviceTypes];
  uint32_t usage_masks_[kDeviceTypes] = {0, 0, 0, 0};
  ConnectCallback connect_callback_;
  PeopleCallback people_callback_;
  VolumeCallback volume_callback_;
  // Replaced on one thread while the SDK's audio thread may call it.
  std::mutex level_lock_;
  LevelCallback level_callback_;
};

}  // namespace nim_comp
