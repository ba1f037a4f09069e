#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "rtc/channel/nim_vchat_port.h"

// Records what the NetEase chat channel asks of the room manager, one text per
// call, and answers as a test scripted it.
class FakeVChatPort : public NimVChatPort {
public:
  void CreateRoom(const std::string& room_name, const std::string& custom_info,
                  RoomCallback callback) override;
  bool JoinRoom(int mode, const std::string& room_name, const std::string& rtmp_url,
                bool bypass_rtmp, const std::string& session_id, RoomCallback callback) override;
  void End(const std::string& session_id) override;
  void SetTalkingMode(int mode) override;
  void SetAudioVolume(int volume, bool capture) override;
  int GetAudioVolume(bool capture) override;
  void SetAudioInputAutoVolume(bool on) override;
  std::vector<std::string> GetDevicePaths(int type) override;
  std::string GetDefaultDevicePath(int type) override;
  void StartDevice(int type, const std::string& path, int usage_bit) override;
  void EndDevice(int type, int usage_bit, bool forced) override;

  std::vector<std::string> Calls();
  // How many JoinRoom calls were made.
  int Joins();
  void SetJoinAccepted(bool accepted);
  void SetDevices(int type, std::vector<std::string> paths);
  // The callbacks of the last CreateRoom and JoinRoom.
  RoomCallback Created();
  RoomCallback Joined();

private:
  void Record(const std::string& call);

  std::mutex mutex_;
  std::vector<std::string> calls_;
  int joins_ = 0;
  bool join_accepted_ = true;
  int volumes_[2] = {0, 0};
  std::map<int, std::vector<std::string>> devices_;
  RoomCallback created_;
  RoomCallback joined_;
};
