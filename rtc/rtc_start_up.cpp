#include "rtc/rtc_start_up.h"

#include <QFile>
#include <memory>
#include <thread>

#include "foundation/app_config.h"
#include "foundation/file_util.h"
#include "foundation/user_folders.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/channel/nim_vchat_room_port.h"
#include "rtc/zego_bridge_manager.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/start_up_plan.h"

namespace {

constexpr size_t kZegoSignBytes = 32;

// The media engine's log file is made empty when missing; the engine starts
// with the path anyway.
void InitAgoraEngine() {
  AGVchatManager::GetInstance().SetAppId(AppConfig::GetAppKey("AGORA_APP_ID"));
  const std::u16string log_path = GetNimDataDir() + u"AgoraSDK.log";
  if (!FilePathExists(log_path, false)) {
    QFile file(QString::fromStdU16String(log_path));
    file.open(QIODevice::Append);
  }
  AGVchatManager::GetInstance().InitEngine(log_path);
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

void FillZegoSteps(StartUpPlan& plan, const AppConfigFile::Values& values) {
  plan.Set(StartUpStep::kZegoBridge, &LoadZegoBridge);
  plan.Set(StartUpStep::kZegoAppInfo, [values] {
    ConfigureZegoBridge(values.zego_app_id, values.zego_app_sign, GetNimDataDir());
  });
  plan.Set(ShutDownStep::kZegoBridge, &UnloadZegoBridge);
}

void FillAgoraSteps(StartUpPlan& plan, const AppConfigFile::Values& values) {
  plan.Set(StartUpStep::kAgora, [values] {
    agoraSdkSetHubAddress(values.hub_address.c_str(), values.ca_file.c_str());
    AGLoginManager::GetInstance().SetAppId(AppConfig::GetAppKey("AGORA_APP_ID"));
    std::thread([] { AGLoginManager::GetInstance().Start(); }).detach();
  });
  GetMainWindowServices().init_agora_engine.Set(&InitAgoraEngine);
}
