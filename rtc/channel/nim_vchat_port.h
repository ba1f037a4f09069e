#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the NetEase chat channel asks of the IM layer's audio/video room manager.
// The IM layer installs its manager behind this at start-up; without one the
// channel's joins fail with -1 and its device calls do nothing.
class NimVChatPort {
public:
  // Device types of the room manager.
  enum DeviceType { kMicrophone = 0, kAudioOut = 1, kCallAudioOut = 2, kCamera = 3 };
  // (code, the room's channel id, the vendor's JSON text).
  using RoomCallback = std::function<void(int code, int64_t channel_id, const std::string& json)>;

  virtual ~NimVChatPort() = default;

  virtual void CreateRoom(const std::string& room_name, const std::string& custom_info,
                          RoomCallback callback) = 0;
  // False when the request was refused at once.
  virtual bool JoinRoom(int mode, const std::string& room_name, const std::string& rtmp_url,
                        bool bypass_rtmp, const std::string& session_id, RoomCallback callback) = 0;
  virtual void End(const std::string& session_id) = 0;
  virtual void SetTalkingMode(int mode) = 0;
  // Volumes 0-255.
  virtual void SetAudioVolume(int volume, bool capture) = 0;
  virtual int GetAudioVolume(bool capture) = 0;
  virtual void SetAudioInputAutoVolume(bool on) = 0;
  virtual std::vector<std::string> GetDevicePaths(int type) = 0;
  virtual std::string GetDefaultDevicePath(int type) = 0;
  virtual void StartDevice(int type, const std::string& path, int usage_bit) = 0;
  virtual void EndDevice(int type, int usage_bit, bool forced) = 0;

  static void Install(std::shared_ptr<NimVChatPort> port);
  static std::shared_ptr<NimVChatPort> Get();
};
