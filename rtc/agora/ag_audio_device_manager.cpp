/*
 * Drives one direction of the engine's audio devices, chosen at construction: each call picks the
 * playback or the recording variant by direction_. Create must succeed first, since it obtains the
 * manager and fills the device list; Close undoes both.
 */
#include "rtc/agora/ag_audio_device_manager.h"

#include "rtc/agora/ag_device_id.h"

bool AGAudioDeviceManager::Create(agora::rtc::IRtcEngine* engine) {
  if (engine == nullptr) {
    return false;
  }
  // Success is judged by the pointer the engine fills in, not by the returned code.
  engine->queryInterface(agora::rtc::AGORA_IID_AUDIO_DEVICE_MANAGER,
                         reinterpret_cast<void**>(&manager_));
  if (manager_ == nullptr) {
    return false;
  }
  // Lists the devices at once, so they can be read straight after Create. An empty list does not
  // make Create fail.
  Refresh();
  return true;
}

agora::rtc::IAudioDeviceCollection* AGAudioDeviceManager::Enumerate() {
  if (manager_ == nullptr) {
    return nullptr;
  }
  return direction_ == Direction::kPlayback ? manager_->enumeratePlaybackDevices()
                                            : manager_->enumerateRecordingDevices();
}

std::string AGAudioDeviceManager::GetCurrentDeviceId() {
  if (manager_ == nullptr) {
    return std::string();
  }
  char id[agora::rtc::MAX_DEVICE_ID_LENGTH] = {};
  const int result = direction_ == Direction::kPlayback ? manager_->getPlaybackDevice(id)
                                                        : manager_->getRecordingDevice(id);
  // The engine reports success as 0; on failure the buffer is ignored and an empty id returned.
  return result == 0 ? std::string(id) : std::string();
}

bool AGAudioDeviceManager::SetDevice(const std::u16string& id) {
  // Converted before the manager is checked, so an overlong id is logged even when there is no
  // manager.
  const std::optional<std::string> engine_id = DeviceIdForEngine(id);
  if (manager_ == nullptr || !engine_id) {
    return false;
  }
  return (direction_ == Direction::kPlayback
              ? manager_->setPlaybackDevice(engine_id->c_str())
              : manager_->setRecordingDevice(engine_id->c_str())) == 0;
}

int AGAudioDeviceManager::GetVolume() {
  int volume = 0;
  if (manager_ == nullptr) {
    return 0;
  }
  const int result = direction_ == Direction::kPlayback
                         ? manager_->getPlaybackDeviceVolume(&volume)
                         : manager_->getRecordingDeviceVolume(&volume);
  // A result of 0 can mean a volume of zero, a failed query or no manager.
  return result == 0 ? volume : 0;
}

bool AGAudioDeviceManager::SetVolume(int volume) {
  if (manager_ == nullptr) {
    return false;
  }
  return (direction_ == Direction::kPlayback ? manager_->setPlaybackDeviceVolume(volume)
                                             : manager_->setRecordingDeviceVolume(volume)) == 0;
}

void AGAudioDeviceManager::Close() {
  // The collection came from the manager, so it is released before the pointer is dropped.
  ReleaseCollection();
  manager_ = nullptr;
}
