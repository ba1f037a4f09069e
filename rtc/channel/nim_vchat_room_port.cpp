/*
 * Forwards each port call to the IM layer's VChatManager singleton, adapting values where the two
 * interfaces differ. Volumes are narrowed to a byte, usage bits become unsigned, and device lists
 * are reduced to their paths. Room callbacks are moved through unwrapped, so no step of this class
 * stands between the manager and the channel.
 */
#include "rtc/channel/nim_vchat_room_port.h"

#include <algorithm>

#include "im/service/manager/vchat_manager.h"

namespace {

nim_comp::VChatManager* Rooms() { return nim_comp::VChatManager::GetInstance(); }

}  // namespace

void NimVChatRoomPort::CreateRoom(const std::string& room_name, const std::string& custom_info,
                                  RoomCallback callback) {
  Rooms()->CreateRoom(room_name, custom_info, std::move(callback));
}

bool NimVChatRoomPort::JoinRoom(int mode, const std::string& room_name, const std::string& rtmp_url,
                                bool bypass_rtmp, const std::string& session_id,
                                RoomCallback callback) {
  return Rooms()->JoinRoom(mode, room_name, rtmp_url, bypass_rtmp, session_id, std::move(callback));
}

void NimVChatRoomPort::End(const std::string& session_id) { Rooms()->End(session_id); }

void NimVChatRoomPort::SetTalkingMode(int mode) { Rooms()->SetTalkingMode(mode); }

void NimVChatRoomPort::SetAudioVolume(int volume, bool capture) {
  // Clamped before the narrowing cast: 300 becomes 255 and -5 becomes 0, where a bare cast would
  // give 44 and 251.
  Rooms()->SetAudioVolume(static_cast<uint8_t>(std::clamp(volume, 0, 255)), capture);
}

int NimVChatRoomPort::GetAudioVolume(bool capture) { return Rooms()->GetAudioVolume(capture); }

void NimVChatRoomPort::SetAudioInputAutoVolume(bool on) { Rooms()->SetAudioInputAutoVolume(on); }

std::vector<std::string> NimVChatRoomPort::GetDevicePaths(int type) {
  std::vector<std::string> paths;
  for (const nim_comp::VChatDeviceInfo& device : Rooms()->GetDeviceList(type)) {
    paths.push_back(device.path);
  }
  return paths;
}

std::string NimVChatRoomPort::GetDefaultDevicePath(int type) {
  int index = 0;
  std::string path;
  // The index is required by the call but not passed on; a failed lookup gives an empty path
  // whatever was written to path.
  return Rooms()->GetDefaultDevicePath(type, &index, &path) ? path : std::string();
}

void NimVChatRoomPort::StartDevice(int type, const std::string& path, int usage_bit) {
  Rooms()->StartDevice(type, path, static_cast<uint32_t>(usage_bit));
}

void NimVChatRoomPort::EndDevice(int type, int usage_bit, bool forced) {
  Rooms()->EndDevice(type, static_cast<uint32_t>(usage_bit), forced);
}
