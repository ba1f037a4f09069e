/*
 * Keeps the last listed microphones, speakers and cameras with the chosen id of each, and passes
 * choices and volumes on to ZegoBridgeManager. One set of helpers serves the three kinds, reaching
 * the bridge through the member pointers held in Kind. Methods that touch this state take lock_
 * first and then call helpers ending in Locked, which expect it to be held; the mutex is not
 * recursive, so those helpers must not call the public methods. The maps are snapshots: an id is
 * checked against the last listing, not against the hardware. Starting and stopping the preview
 * use neither the lock nor the state.
 */
#include "rtc/zego_device_manager.h"

#include <utility>

namespace {

ZegoBridgeManager& DeviceBridge() { return *ZegoBridgeManager::GetInstance(); }

}  // namespace

ZegoDeviceManager* ZegoDeviceManager::GetInstance() {
  static ZegoDeviceManager manager;
  return &manager;
}

// The initialisers follow the field order of Kind. The camera has no default-id call, and its
// nullptr sends SelectLocked and ApplyLocked to the first listed camera instead.
ZegoDeviceManager::ZegoDeviceManager()
    : mic_{{},
           {},
           &ZegoBridgeManager::GetMicDevices,
           &ZegoBridgeManager::GetDefaultMicId,
           &ZegoBridgeManager::SetMic},
      speaker_{{},
               {},
               &ZegoBridgeManager::GetSpeakerDevices,
               &ZegoBridgeManager::GetDefaultSpeakerId,
               &ZegoBridgeManager::SetSpeaker},
      camera_{
          {}, {}, &ZegoBridgeManager::GetCameraDevices, nullptr, &ZegoBridgeManager::SelectCamera} {
}

// Replaces the whole map but leaves kind.current alone, so the chosen id may no longer be listed
// afterwards; the volume methods check for that.
void ZegoDeviceManager::RefreshLocked(Kind& kind) { kind.devices = (DeviceBridge().*kind.list)(); }

// An empty id asks for a fresh listing and the default device; a non-empty one is looked up in the
// existing snapshot and ignored when absent, leaving the earlier choice. The id is a copy because
// callers pass a key of kind.devices, a map that RefreshLocked may replace.
void ZegoDeviceManager::SelectLocked(Kind& kind, std::string id) {
  if (id.empty()) {
    RefreshLocked(kind);
    if (kind.default_id != nullptr) {
      id = (DeviceBridge().*kind.default_id)();
    } else if (!kind.devices.empty()) {
      id = kind.devices.begin()->first;
    }
  }
  if (kind.devices.count(id) != 0) {
    (DeviceBridge().*kind.select)(id);
    kind.current = id;
  }
}

// Relies on the caller to have refreshed the list. With "a" and "c" listed and "b" asked for, a
// default of "c" selects "c", while an unlisted default selects the map's first entry. An empty
// map changes nothing.
void ZegoDeviceManager::ApplyLocked(Kind& kind, const std::string& id) {
  if (kind.devices.count(id) != 0) {
    SelectLocked(kind, id);
    return;
  }
  if (kind.default_id != nullptr) {
    const std::string default_id = (DeviceBridge().*kind.default_id)();
    if (kind.devices.count(default_id) != 0) {
      SelectLocked(kind, default_id);
      return;
    }
  }
  if (!kind.devices.empty()) {
    SelectLocked(kind, kind.devices.begin()->first);
  }
}

ZegoDeviceMap ZegoDeviceManager::GetMicList() {
  std::lock_guard<std::mutex> hold(lock_);
  RefreshLocked(mic_);
  return mic_.devices;
}

ZegoDeviceMap ZegoDeviceManager::GetSpeakerList() {
  std::lock_guard<std::mutex> hold(lock_);
  RefreshLocked(speaker_);
  return speaker_.devices;
}

ZegoDeviceMap ZegoDeviceManager::GetCameraList() {
  std::lock_guard<std::mutex> hold(lock_);
  RefreshLocked(camera_);
  return camera_.devices;
}

void ZegoDeviceManager::SetMic(const std::string& id) {
  std::lock_guard<std::mutex> hold(lock_);
  SelectLocked(mic_, id);
}

void ZegoDeviceManager::SetSpeaker(const std::string& id) {
  std::lock_guard<std::mutex> hold(lock_);
  SelectLocked(speaker_, id);
}

void ZegoDeviceManager::SetCamera(const std::string& id) {
  std::lock_guard<std::mutex> hold(lock_);
  SelectLocked(camera_, id);
}

void ZegoDeviceManager::ApplyDevices(const std::string& speaker_id, const std::string& mic_id,
                                     const std::string& camera_id) {
  // Held over the listings and the choices together, so no other thread can replace a map between
  // its refresh and its use.
  std::lock_guard<std::mutex> hold(lock_);
  RefreshLocked(speaker_);
  RefreshLocked(camera_);
  RefreshLocked(mic_);
  ApplyLocked(speaker_, speaker_id);
  ApplyLocked(mic_, mic_id);
  ApplyLocked(camera_, camera_id);
}

// Reading a volume can also choose a device: with none chosen, the first listed one is selected at
// the bridge. A chosen id that has left the list is not replaced; the answer is then 0.
int ZegoDeviceManager::VolumeLocked(Kind& kind, bool refresh,
                                    int (ZegoBridgeManager::*volume)(const std::string&)) {
  if (kind.current.empty()) {
    if (refresh) {
      RefreshLocked(kind);
    }
    if (!kind.devices.empty()) {
      SelectLocked(kind, kind.devices.begin()->first);
    }
  }
  return kind.devices.count(kind.current) != 0 ? (DeviceBridge().*volume)(kind.current) : 0;
}

int ZegoDeviceManager::GetMicVolume() {
  std::lock_guard<std::mutex> hold(lock_);
  // Without a refresh, the answer is 0 until some other call has listed the microphones.
  return VolumeLocked(mic_, false, &ZegoBridgeManager::GetMicVolume);
}

int ZegoDeviceManager::GetSpeakerVolume() {
  std::lock_guard<std::mutex> hold(lock_);
  return VolumeLocked(speaker_, true, &ZegoBridgeManager::GetSpeakerVolume);
}

void ZegoDeviceManager::SetMicVolume(int volume) {
  std::lock_guard<std::mutex> hold(lock_);
  // Unlike reading, setting a volume never chooses a device; without a listed choice the value is
  // dropped.
  if (mic_.devices.count(mic_.current) != 0) {
    DeviceBridge().SetMicVolume(mic_.current, volume);
  }
}

void ZegoDeviceManager::SetSpeakerVolume(int volume) {
  std::lock_guard<std::mutex> hold(lock_);
  if (speaker_.devices.count(speaker_.current) != 0) {
    DeviceBridge().SetSpeakerVolume(speaker_.current, volume);
  }
}

std::string ZegoDeviceManager::GetCurrentCameraId() const {
  std::lock_guard<std::mutex> hold(lock_);
  return camera_.current;
}

std::string ZegoDeviceManager::GetCurrentMicId() const {
  std::lock_guard<std::mutex> hold(lock_);
  return mic_.current;
}

std::string ZegoDeviceManager::GetCurrentSpeakerId() const {
  std::lock_guard<std::mutex> hold(lock_);
  return speaker_.current;
}

void ZegoDeviceManager::SetSoundLevelCallback(std::function<void(double level)> callback) {
  std::lock_guard<std::mutex> hold(lock_);
  sound_level_callback_ = std::move(callback);
}

// Copies the callback under the lock but calls it after release, so the callback may use this
// manager without deadlocking on lock_. It runs on the caller's thread, and one replaced in the
// meantime may still get this level.
void ZegoDeviceManager::ReportMicSoundLevel() {
  std::function<void(double)> callback;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (mic_.current.empty() || mic_.devices.count(mic_.current) == 0) {
      return;
    }
    callback = sound_level_callback_;
  }
  const double level = DeviceBridge().GetCaptureSoundLevel();
  if (callback) {
    callback(level);
  }
}

void ZegoDeviceManager::StartCameraPreview(ZegoWindowHandle window) {
  // A preview already running is ended first, and the view is set before the start so that the
  // picture goes to the new window.
  DeviceBridge().StopPreview();
  DeviceBridge().EnableCamera(true);
  DeviceBridge().SetPreviewView(window);
  DeviceBridge().StartPreview();
}

void ZegoDeviceManager::StopCameraPreview() {
  DeviceBridge().EnableCamera(false);
  DeviceBridge().StopPreview();
}

// Clears only what is remembered here: the bridge is not told, and the sound-level callback stays.
void ZegoDeviceManager::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  for (Kind* kind : {&mic_, &speaker_, &camera_}) {
    kind->devices.clear();
    kind->current.clear();
  }
}
