/*
 * Lists, selects and tests microphones, speakers and cameras through the device set of the shared
 * AgoraDeviceManager. The set can be absent, so the methods fetch it anew on each call and do
 * nothing, or report failure, without it. Listing a kind stores the result in lists_, which the
 * lookup of the current device then searches. BeginDetect and EndDetect bracket the use on the
 * settings page, where the device managers may have to be created first.
 */
#include "settings/agora_device_detect.h"

#include "foundation/global_setting.h"
#include "foundation/string_util.h"
#include "rtc/agora/ag_device_cb_manager.h"
#include "rtc/agora/agora_device_manager.h"

namespace {

// Both volume getters return this, whatever volume was last set.
constexpr int kAgoraFixedVolume = 255;

std::shared_ptr<AgoraDeviceSet> AgoraDevices() {
  return AgoraDeviceManager::GetInstance().GetDeviceSet();
}

// Widened to pointer size first, as an int can be narrower than a pointer.
void* AgoraWindow(int window) { return reinterpret_cast<void*>(static_cast<intptr_t>(window)); }

}  // namespace

AgoraDeviceDetect::AgoraDeviceDetect(int mode) : mode_(mode) {}

// Level functions left registered would only pile up in the callback manager.
AgoraDeviceDetect::~AgoraDeviceDetect() {
  for (const std::function<void()>& remove : unregister_) {
    remove();
  }
}

// The returned pointer belongs to the set, so the caller must keep holding the set while using it.
AGDeviceList* AgoraDeviceDetect::Manager(AgoraDeviceSet& set, Kind kind) {
  switch (kind) {
    case kMicro:
      return set.recording.get();
    case kAudio:
      return set.playback.get();
    default:
      return set.video.get();
  }
}

std::vector<DeviceInfo> AgoraDeviceDetect::ListDevices(Kind kind) {
  // The stored list is emptied before the set is looked up, so without a set both it and the
  // result are empty rather than stale.
  std::vector<DeviceInfo>& list = lists_[kind];
  list.clear();
  // The set is held while its wrapper is read.
  const std::shared_ptr<AgoraDeviceSet> set = AgoraDevices();
  if (AGDeviceList* manager = set ? Manager(*set, kind) : nullptr) {
    manager->Refresh();
    for (int index = 0; index < manager->GetDeviceCount(); ++index) {
      DeviceInfo info;
      manager->GetDevice(index, info.name, info.id);
      list.push_back(info);
    }
  }
  return list;
}

// The index refers to the last list fetched for this kind, so the matching list call has to come
// first. With listed ids a, b and c and current id b, the result is index 1 and b; with no match
// it is a default CurrentDevice.
CurrentDevice AgoraDeviceDetect::FindCurrent(Kind kind) {
  std::string id;
  if (const std::shared_ptr<AgoraDeviceSet> set = AgoraDevices()) {
    id = kind == kMicro   ? set->recording->GetCurrentDeviceId()
         : kind == kAudio ? set->playback->GetCurrentDeviceId()
                          : set->video->GetCurrentDeviceId();
  }
  const std::vector<DeviceInfo>& list = lists_[kind];
  for (size_t index = 0; index < list.size(); ++index) {
    // An empty id means no current device and must not match a listed device that has no id.
    if (!id.empty() && list[index].id == id) {
      return {static_cast<int>(index), id};
    }
  }
  return {};
}

std::vector<DeviceInfo> AgoraDeviceDetect::GetMicroDevices() { return ListDevices(kMicro); }
std::vector<DeviceInfo> AgoraDeviceDetect::GetAudioDevices() { return ListDevices(kAudio); }
std::vector<DeviceInfo> AgoraDeviceDetect::GetCameraDevices() { return ListDevices(kCamera); }
CurrentDevice AgoraDeviceDetect::GetCurrentMicro() { return FindCurrent(kMicro); }
CurrentDevice AgoraDeviceDetect::GetCurrentAudio() { return FindCurrent(kAudio); }
CurrentDevice AgoraDeviceDetect::GetCurrentCamera() { return FindCurrent(kCamera); }

// Also starts the recording test, which StopMicroTest ends. True means that the id was stored and
// passed on; the outcome of SetDevice is not part of it.
bool AgoraDeviceDetect::SelectMicro(const DeviceInfo& info) {
  const std::shared_ptr<AgoraDeviceSet> set = AgoraDevices();
  if (info.id.empty() || !set) {
    return false;
  }
  SetAgoraMicPath(info.id);
  set->recording->SetDevice(UTF8ToUTF16(info.id));
  set->recording->TestRecordingDevice(true);
  return true;
}

bool AgoraDeviceDetect::SelectAudio(const DeviceInfo& info) {
  const std::shared_ptr<AgoraDeviceSet> set = AgoraDevices();
  if (info.id.empty() || !set) {
    return false;
  }
  SetAgoraAudioPath(info.id);
  set->playback->SetDevice(UTF8ToUTF16(info.id));
  return true;
}

bool AgoraDeviceDetect::SelectCamera(const DeviceInfo& info) {
  const std::shared_ptr<AgoraDeviceSet> set = AgoraDevices();
  if (info.id.empty() || !set) {
    return false;
  }
  // Video is switched on before the camera is chosen. Without an engine this step is skipped and
  // the selection still goes ahead.
  if (AGRtcEngine* engine = AgoraDeviceManager::GetInstance().GetRtcEngine()) {
    engine->EnableLocalVideo(true);
    engine->EnableVideo(true);
  }
  // Stored before the switch, so the path is kept even when SetDevice reports failure.
  SetAgoraCameraPath(info.id);
  return set->video->SetDevice(UTF8ToUTF16(info.id));
}

void AgoraDeviceDetect::StartCameraPreview(int window) {
  if (AgoraDevices()) {
    AgoraLocalVideoPreview(AgoraWindow(window), true);
  }
}

void AgoraDeviceDetect::StopCameraPreview() {
  if (AgoraDevices()) {
    AgoraLocalVideoPreview(nullptr, false);
  }
}

void AgoraDeviceDetect::StopAudioDevice() {}

void AgoraDeviceDetect::StopMicroTest() {
  if (const std::shared_ptr<AgoraDeviceSet> set = AgoraDevices()) {
    set->recording->TestRecordingDevice(false);
  }
  // Runs even without a device set, since the level functions are registered apart from it.
  for (const std::function<void()>& remove : unregister_) {
    remove();
  }
  // Emptied so that the destructor does not run the same removers again.
  unregister_.clear();
}

bool AgoraDeviceDetect::SetMicroVolume(int volume) {
  const std::shared_ptr<AgoraDeviceSet> set = AgoraDevices();
  // The checks run left to right: -1 is refused before the device is touched, and no upper limit
  // is applied here.
  return volume >= 0 && set && set->recording->SetVolume(volume);
}

bool AgoraDeviceDetect::SetAudioVolume(int volume) {
  const std::shared_ptr<AgoraDeviceSet> set = AgoraDevices();
  return volume >= 0 && set && set->playback->SetVolume(volume);
}

int AgoraDeviceDetect::GetMicroVolume() { return kAgoraFixedVolume; }
int AgoraDeviceDetect::GetAudioVolume() { return kAgoraFixedVolume; }

// Each call adds a level function beside the earlier ones; they stay until StopMicroTest or the
// destructor removes them.
void AgoraDeviceDetect::SetMicroVolumeCallback(LevelCallback callback) {
  ObserverRemover remove =
      AgDeviceCbManager::GetInstance().RegDeviceCallback(ToWeakCallback(std::move(callback)));
  unregister_.push_back(std::move(remove));
}

std::string AgoraDeviceDetect::GetMicPath() { return GetAgoraMicPath(); }
std::string AgoraDeviceDetect::GetAudioPath() { return GetAgoraAudioPath(); }
std::string AgoraDeviceDetect::GetCameraPath() { return GetAgoraCameraPath(); }

void AgoraDeviceDetect::BeginDetect() {
  // Reset first, so that a device set which already exists is left alone by EndDetect.
  own_managers_ = false;
  AgoraDeviceManager& manager = AgoraDeviceManager::GetInstance();
  if (mode_ != kDetectSettingsPage || manager.GetDeviceSet()) {
    return;
  }
  // An engine is set up only when there is none; one already running keeps its mode.
  if (manager.GetEngineMode() == AgoraDeviceManager::kModeNone) {
    manager.ResetEngine(AgoraDeviceManager::kModeOneToOne);
  }
  own_managers_ = true;
  manager.InitDeviceManagers();
}

void AgoraDeviceDetect::EndDetect() {
  if (mode_ == kDetectSettingsPage && own_managers_) {
    AgoraDeviceManager::GetInstance().ReleaseDeviceManagers();
  }
  // Runs in every mode, whether or not the managers were created here.
  StopTestMusic();
}
