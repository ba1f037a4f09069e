/*
 * Wraps the engine's camera interface: Create obtains it from the engine and fills the device
 * list, and Close gives the list up and forgets the interface. In between, lookups and selection
 * go through manager_; without it they answer null, empty or false.
 */
#include "rtc/agora/ag_video_device_manager.h"

#include "rtc/agora/ag_device_id.h"
#include "rtc/agora/ag_rtc_engine.h"

bool AGVideoDeviceManager::Create(agora::rtc::IRtcEngine* engine) {
  if (engine == nullptr) {
    return false;
  }
  engine->queryInterface(agora::rtc::AGORA_IID_VIDEO_DEVICE_MANAGER,
                         reinterpret_cast<void**>(&manager_));
  if (manager_ == nullptr) {
    return false;
  }
  // Enumerate answers null until manager_ is set, so the list is refreshed after the query.
  Refresh();
  return true;
}

agora::rtc::IVideoDeviceCollection* AGVideoDeviceManager::Enumerate() {
  return manager_ == nullptr ? nullptr : manager_->enumerateVideoDevices();
}

std::string AGVideoDeviceManager::GetCurrentDeviceId() {
  if (manager_ == nullptr) {
    return std::string();
  }
  char id[agora::rtc::MAX_DEVICE_ID_LENGTH] = {};
  return manager_->getDevice(id) == 0 ? std::string(id) : std::string();
}

bool AGVideoDeviceManager::SetDevice(const std::u16string& id) {
  const std::optional<std::string> engine_id = DeviceIdForEngine(id);
  return manager_ != nullptr && engine_id && manager_->setDevice(engine_id->c_str()) == 0;
}

bool AGVideoDeviceManager::ShowLocalVideo(void* window) {
  return AGRtcEngine::GetInstance(std::string())->SetupLocalVideo(window);
}

void AGVideoDeviceManager::Close() {
  // The collection came from manager_, so it is released before the pointer is cleared.
  ReleaseCollection();
  manager_ = nullptr;
}
