#include "rtc/rtc_start_up.h"

#include <memory>

#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/nim_vchat_room_port.h"
#include "rtc/zego_bridge_manager.h"

namespace {

constexpr size_t kZegoSignBytes = 32;

}  // namespace

void LoadZegoBridge() { ZegoBridgeManager::GetInstance()->Init(); }

void ConfigureZegoBridge(uint32_t app_id, const std::string& app_sign,
                         const std::u16string& log_folder) {
  // The bridge copies exactly 32 bytes; a sign of another length is not handed on.
  const auto* sign = app_sign.size() == kZegoSignBytes
                         ? reinterpret_cast<const unsigned char*>(app_sign.data())
                         : nullptr;
  ZegoBridgeManager::GetInstance()->SetAppInfo(app_id, sign);
  ZegoBridgeManager::GetInstance()->SetLogDir(log_folder);
}

void UnloadZegoBridge() { ZegoBridgeManager::GetInstance()->UnInit(); }

void InstallNimChatChannelRooms() { NimVChatPort::Install(std::make_shared<NimVChatRoomPort>()); }

void SetAgoraAppId(const std::string& app_id) {
  AGLoginManager::GetInstance().SetAppId(app_id);
  AgoraDeviceManager::GetInstance().SetAppId(app_id);
}
