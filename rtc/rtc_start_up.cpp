#include "rtc/rtc_start_up.h"

#include <QFile>
#include <QString>
#include <memory>

#include "platform/agora_rtc/i_rtc_engine.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/nim_vchat_room_port.h"
#include "rtc/zego_bridge_manager.h"

namespace {

constexpr size_t kZegoSignBytes = 32;

struct AgoraMediaHub {
  std::string address;
  std::string ca_file;
};

AgoraMediaHub& MediaHub() {
  static AgoraMediaHub hub;
  return hub;
}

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

void SetAgoraMediaHub(const std::string& hub_address, const std::string& ca_file) {
  MediaHub() = {hub_address, ca_file};
}

// The engine's log file is made empty when missing; the engine starts with the path anyway.
void StartAgoraEngine(const std::string& app_id, const std::string& agora_user,
                      const std::string& signal_key, const std::u16string& log_path) {
  agoraRtcSetHub(MediaHub().address.c_str(), MediaHub().ca_file.c_str(), agora_user.c_str(),
                 signal_key.c_str());
  AGVchatManager::GetInstance().SetAppId(app_id);
  QFile log(QString::fromStdU16String(log_path));
  if (!log.exists()) {
    log.open(QIODevice::Append);
  }
  AGVchatManager::GetInstance().InitEngine(log_path);
}
