/*
 * Connects the ZEGO, Agora and NetEase libraries to the program's start-up. The two fill functions
 * store steps in a plan; when a step runs, it passes configuration values on to the ZEGO bridge or
 * the Agora managers. The hub address and CA file travel three ways: a call to the signalling SDK,
 * the process environment, and a stored copy that StartAgoraEngine reads after sign-in.
 * SetMediaHubs therefore has to run before StartAgoraEngine, or the engine is given empty strings.
 */
#include "rtc/rtc_start_up.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QVariant>
#include <memory>
#include <thread>

#include "foundation/app_config.h"
#include "foundation/user_folders.h"
#include "platform/agora_rtc/i_rtc_engine.h"
#include "platform/agora_signal/i_agora_api.h"
#include "platform/hub_link/hub_environment.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/nim_vchat_room_port.h"
#include "rtc/zego_bridge_manager.h"
#include "shell/startup/start_up_plan.h"

namespace {

constexpr size_t kZegoSignBytes = 32;

// Where the Agora media engine meets other parties: the configured hub and the
// CA file that verifies it.
struct AgoraMediaHub {
  std::string address;
  std::string ca_file;
};

// Built on the first call and shared by SetMediaHubs, which writes it, and StartAgoraEngine, which
// reads it.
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
  // A null sign still goes out with the id: a 31-byte sign, for example, arrives here as null.
  ZegoBridgeManager::GetInstance()->SetAppInfo(app_id, sign);
  ZegoBridgeManager::GetInstance()->SetLogDir(log_folder);
}

void UnloadZegoBridge() { ZegoBridgeManager::GetInstance()->UnInit(); }

void InstallNimChatChannelRooms() { NimVChatPort::Install(std::make_shared<NimVChatRoomPort>()); }

void SetMediaHubs(const std::string& hub_address, const std::string& ca_file) {
  agoraSdkSetHubAddress(hub_address.c_str(), ca_file.c_str());
  MediaHub() = {hub_address, ca_file};
  qputenv(hub::kZegoHubAddressVariable, QByteArray::fromStdString(hub_address));
  qputenv(hub::kZegoHubCaFileVariable, QByteArray::fromStdString(ca_file));
}

void SetZegoHubToken(const std::string& token) {
  // With no application object yet, the token is dropped, so call this once that object exists.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->setProperty(hub::kZegoHubTokenProperty, QString::fromStdString(token));
  }
}

void SetAgoraAppId(const std::string& app_id) {
  AGLoginManager::GetInstance().SetAppId(app_id);
  AgoraDeviceManager::GetInstance().SetAppId(app_id);
}

// The engine's log file is made empty when missing; the engine starts with the path anyway.
void StartAgoraEngine(const std::string& agora_user, const std::string& signal_key) {
  // The hub, user and key are set before InitEngine starts the engine below.
  agoraRtcSetHub(MediaHub().address.c_str(), MediaHub().ca_file.c_str(), agora_user.c_str(),
                 signal_key.c_str());
  AGVchatManager::GetInstance().SetAppId(AppConfig::GetAppKey("AGORA_APP_ID"));
  const std::u16string log_path = GetNimDataDir() + u"AgoraSDK.log";
  QFile log(QString::fromStdU16String(log_path));
  if (!log.exists()) {
    // Append mode creates the file without truncating it.
    log.open(QIODevice::Append);
  }
  AGVchatManager::GetInstance().InitEngine(log_path);
}

void FillZegoSteps(StartUpPlan& plan, const AppConfigFile::Values& values) {
  plan.Set(StartUpStep::kZegoBridge, &LoadZegoBridge);
  // The values are copied into the step, which may run after the caller's reference is gone; the
  // log folder is looked up only when the step runs.
  plan.Set(StartUpStep::kZegoAppInfo, [values] {
    ConfigureZegoBridge(values.zego_app_id, values.zego_app_sign, GetNimDataDir());
  });
  plan.Set(ShutDownStep::kZegoBridge, &UnloadZegoBridge);
}

void FillAgoraSteps(StartUpPlan& plan, const AppConfigFile::Values& values) {
  plan.Set(StartUpStep::kAgora, [values] {
    SetMediaHubs(values.hub_address, values.ca_file);
    SetAgoraAppId(AppConfig::GetAppKey("AGORA_APP_ID"));
    // Start runs on its own thread so this step does not wait for it; the application id is set
    // first.
    std::thread([] { AGLoginManager::GetInstance().Start(); }).detach();
  });
}
