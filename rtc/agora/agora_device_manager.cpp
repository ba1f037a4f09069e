/*
 * Rebuilds the Agora engine when the lesson mode changes and hands out wrappers for its camera,
 * speaker and microphone. ResetEngine must set a mode before InitDeviceManagers can build a set.
 * The wrappers point into the engine, so they are closed before the engine is released. Public
 * methods take the mutex; the Locked helper relies on its caller for that.
 */
#include "rtc/agora/agora_device_manager.h"

#include "rtc/agora/ag_vchat_manager.h"

namespace {

constexpr uint32_t kDeviceLogFilter = 15;
constexpr int kChannelProfileCommunication = 0;
constexpr int kChannelProfileLiveBroadcasting = 1;
constexpr int kVideoCaptureType = 3;
constexpr int kAudioProfileDefault = 0;
constexpr int kAudioScenarioChatRoom = 2;

}  // namespace

AgoraDeviceManager& AgoraDeviceManager::GetInstance() {
  static AgoraDeviceManager manager;
  return manager;
}

void AgoraDeviceManager::SetAppId(const std::string& app_id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  app_id_ = app_id;
}

void AgoraDeviceManager::ResetEngine(int mode) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // To rebuild the engine for the current mode, go through mode 0 first: 1, 0, 1 builds twice,
  // while 1, 1 builds once.
  if (mode == mode_) {
    return;
  }
  mode_ = mode;
  // Stops the preview and closes the wrappers while their engine still exists.
  ReleaseDeviceManagersLocked();
  AGRtcEngine::ReleaseInstance();
  engine_ = nullptr;
  sdk_engine_ = nullptr;
  const std::u16string log_path = AGVchatManager::GetInstance().GetLogPath();
  if (mode == kModeNone) {
    return;
  }
  engine_ = AGRtcEngine::GetInstance(app_id_);
  engine_->SetLogFile(kDeviceLogFilter, log_path);
  // Mode 2 gives profile 1 and mode 1 gives profile 0. The video profile follows the mode too: k36
  // for mode 1, k20 for mode 2.
  engine_->SetChannelProfile(mode == kModeGroup ? kChannelProfileLiveBroadcasting
                                                : kChannelProfileCommunication);
  engine_->EnableVideo(true);
  engine_->SetVideoCaptureType(kVideoCaptureType);
  if (mode == kModeOneToOne) {
    engine_->SetVideoProfile(AGRtcEngine::VideoProfile::k36);
  } else if (mode == kModeGroup) {
    engine_->SetAudioProfile(kAudioProfileDefault, kAudioScenarioChatRoom);
    engine_->SetPreferFrameRate(true);
    engine_->EnableMoreFecScheme(true);
    engine_->SetVideoProfile(AGRtcEngine::VideoProfile::k20);
  }
}

std::shared_ptr<AgoraDeviceSet> AgoraDeviceManager::InitDeviceManagers() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (mode_ == kModeNone) {
    return nullptr;
  }
  // A set from an earlier call is closed here, so its holders have to switch to the new one.
  ReleaseDeviceManagersLocked();
  sdk_engine_ = AGRtcEngine::GetSdkEngine();
  AGRtcEngine::GetInstance(std::string())->EnableLocalVideo(true);
  auto set = std::make_shared<AgoraDeviceSet>();
  // A wrapper whose Create fails stays in the set and answers empty results.
  set->video->Create(sdk_engine_);
  set->playback->Create(sdk_engine_);
  set->recording->Create(sdk_engine_);
  device_set_ = set;
  return set;
}

void AgoraDeviceManager::ReleaseDeviceManagers() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ReleaseDeviceManagersLocked();
}

void AgoraDeviceManager::ReleaseDeviceManagersLocked() {
  if (!device_set_) {
    return;
  }
  AgoraLocalVideoPreview(nullptr, false);
  device_set_->video->Close();
  device_set_->recording->Close();
  device_set_->playback->Close();
  // Drops only this manager's reference; a channel that holds the set keeps the closed wrappers
  // alive.
  device_set_.reset();
}

int AgoraDeviceManager::GetEngineMode() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return mode_;
}

std::shared_ptr<AgoraDeviceSet> AgoraDeviceManager::GetDeviceSet() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return device_set_;
}

// Null in mode 0. A mode change releases the engine, so fetch the pointer again afterwards instead
// of keeping it.
AGRtcEngine* AgoraDeviceManager::GetRtcEngine() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return engine_;
}
