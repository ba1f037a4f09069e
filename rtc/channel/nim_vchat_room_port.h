/*
 * Adapts the port interface to the room manager without state of its own, so instances are
 * interchangeable and the rooms and devices behind them are shared.
 */
#pragma once

#include "rtc/channel/nim_vchat_port.h"

// The NetEase chat channel's rooms and devices, served by the IM layer's
// audio/video room manager.
class NimVChatRoomPort : public NimVChatPort {
public:
  void CreateRoom(const std::string& room_name, const std::string& custom_info,
                  RoomCallback callback) override;
  bool JoinRoom(int mode, const std::string& room_name, const std::string& rtmp_url,
                bool bypass_rtmp, const std::string& session_id, RoomCallback callback) override;
  void End(const std::string& session_id) override;
  void SetTalkingMode(int mode) override;
  // Accepts any int; values outside 0-255 are brought to the nearest end.
  void SetAudioVolume(int volume, bool capture) override;
  int GetAudioVolume(bool capture) override;
  void SetAudioInputAutoVolume(bool on) override;
  std::vector<std::string> GetDevicePaths(int type) override;
  // Empty when the manager reports no default for the type.
  std::string GetDefaultDevicePath(int type) override;
  void StartDevice(int type, const std::string& path, int usage_bit) override;
  void EndDevice(int type, int usage_bit, bool forced) override;
};
