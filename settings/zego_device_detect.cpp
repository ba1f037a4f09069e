/*
 * Maps the detector interface onto the ZEGO managers. Each device list call refreshes a member
 * list, and the matching current-device call looks the engine's id up in that stored list, so the
 * list has to be fetched first for the index to be meaningful. A selection goes both to the global
 * settings, which the path getters read, and to the device manager. Microphone levels come from a
 * repeated poll that asks for a report and a callback that receives it.
 */
#include "settings/zego_device_detect.h"

#include "foundation/global_setting.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "rtc/zego_bridge_manager.h"
#include "rtc/zego_device_manager.h"

namespace {

// The interval is in microseconds, which makes ten polls a second.
constexpr int64_t kZegoLevelPollUs = 100000;

void ZegoFill(std::vector<DeviceInfo>& list, const ZegoDeviceMap& devices) {
  list.clear();
  for (const auto& device : devices) {
    list.push_back({UTF16ToUTF8(device.second), device.first});
  }
}

CurrentDevice ZegoLocate(const std::vector<DeviceInfo>& list, const std::string& id) {
  for (size_t index = 0; index < list.size(); ++index) {
    // An empty id matches nothing, even a listed device whose id is empty; the default
    // CurrentDevice is returned then, as for an id not in the list.
    if (!id.empty() && list[index].id == id) {
      return {static_cast<int>(index), id};
    }
  }
  return {};
}

}  // namespace

ZegoDeviceDetect::ZegoDeviceDetect(int /*mode*/) {}

std::vector<DeviceInfo> ZegoDeviceDetect::GetMicroDevices() {
  ZegoFill(micros_, ZegoDeviceManager::GetInstance()->GetMicList());
  return micros_;
}

std::vector<DeviceInfo> ZegoDeviceDetect::GetAudioDevices() {
  ZegoFill(speakers_, ZegoDeviceManager::GetInstance()->GetSpeakerList());
  return speakers_;
}

std::vector<DeviceInfo> ZegoDeviceDetect::GetCameraDevices() {
  ZegoFill(cameras_, ZegoDeviceManager::GetInstance()->GetCameraList());
  return cameras_;
}

CurrentDevice ZegoDeviceDetect::GetCurrentMicro() {
  return ZegoLocate(micros_, ZegoBridgeManager::GetInstance()->GetDefaultMicId());
}

CurrentDevice ZegoDeviceDetect::GetCurrentAudio() {
  return ZegoLocate(speakers_, ZegoBridgeManager::GetInstance()->GetDefaultSpeakerId());
}

CurrentDevice ZegoDeviceDetect::GetCurrentCamera() {
  const std::string id = ZegoDeviceManager::GetInstance()->GetCurrentCameraId();
  // With no current camera reported, the first listed one stands in. Microphones and speakers have
  // no such fallback.
  if (id.empty() && !cameras_.empty()) {
    return {0, cameras_.front().id};
  }
  return ZegoLocate(cameras_, id);
}

bool ZegoDeviceDetect::SelectMicro(const DeviceInfo& info) {
  // An empty id is turned away before the setting is written, so the saved microphone stays as it
  // was.
  if (info.id.empty()) {
    return false;
  }
  SetZegoMicPath(info.id);
  ZegoDeviceManager::GetInstance()->SetMic(info.id);
  return true;
}

bool ZegoDeviceDetect::SelectAudio(const DeviceInfo& info) {
  if (info.id.empty()) {
    return false;
  }
  SetZegoAudioPath(info.id);
  ZegoDeviceManager::GetInstance()->SetSpeaker(info.id);
  return true;
}

bool ZegoDeviceDetect::SelectCamera(const DeviceInfo& info) {
  if (info.id.empty()) {
    return false;
  }
  SetZegoCameraPath(info.id);
  ZegoDeviceManager::GetInstance()->SetCamera(info.id);
  return true;
}

void ZegoDeviceDetect::StartCameraPreview(int window) {
  if (window != 0) {
    ZegoDeviceManager::GetInstance()->StartCameraPreview(static_cast<ZegoWindowHandle>(window));
  }
}

void ZegoDeviceDetect::StopCameraPreview() { ZegoDeviceManager::GetInstance()->StopCameraPreview(); }

void ZegoDeviceDetect::StopAudioDevice() {}

void ZegoDeviceDetect::StopMicroTest() { level_flag_.Reset(); }

bool ZegoDeviceDetect::SetMicroVolume(int volume) {
  // Negative volumes are refused here; no upper limit is applied before the value goes to the
  // device manager.
  if (volume < 0) {
    return false;
  }
  ZegoDeviceManager::GetInstance()->SetMicVolume(volume);
  return true;
}

bool ZegoDeviceDetect::SetAudioVolume(int volume) {
  if (volume < 0) {
    return false;
  }
  ZegoDeviceManager::GetInstance()->SetSpeakerVolume(volume);
  return true;
}

int ZegoDeviceDetect::GetMicroVolume() { return ZegoDeviceManager::GetInstance()->GetMicVolume(); }

int ZegoDeviceDetect::GetAudioVolume() {
  return ZegoDeviceManager::GetInstance()->GetSpeakerVolume();
}

void ZegoDeviceDetect::SetMicroVolumeCallback(LevelCallback callback) {
  // The poll is bound to level_flag_ and not to the detector, so StopMicroTest can end it without
  // invalidating other callbacks bound to the detector.
  PostRepeatedTask(kThreadMoreTaskHelper, level_flag_.ToWeakCallback(StdClosure([] {
                     ZegoDeviceManager::GetInstance()->ReportMicSoundLevel();
                   })),
                   kZegoLevelPollUs);
  // This callback is bound to the detector itself, so resetting level_flag_ does not detach it.
  auto weak = ToWeakCallback(std::move(callback));
  ZegoDeviceManager::GetInstance()->SetSoundLevelCallback(
      [weak](double level) { weak(static_cast<int>(level)); });
}

std::string ZegoDeviceDetect::GetMicPath() { return GetZegoMicPath(); }
std::string ZegoDeviceDetect::GetAudioPath() { return GetZegoAudioPath(); }
std::string ZegoDeviceDetect::GetCameraPath() { return GetZegoCameraPath(); }

void ZegoDeviceDetect::BeginDetect() {}

void ZegoDeviceDetect::EndDetect() { StopTestMusic(); }
