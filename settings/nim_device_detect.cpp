/*
 * Implements device detection over VChatManager, which lists, starts and ends the devices.
 * BeginDetect must run before a device is selected, because it picks the user bit that later start
 * and end calls pass along. Choices are saved through the global settings and read back by the
 * path getters, which lets a reload find them again. The test sound and its volume go through
 * TestMusicPlayer instead.
 */
#include "settings/nim_device_detect.h"

#include <algorithm>

#include "foundation/global_setting.h"
#include "im/service/manager/vchat_manager.h"
#include "settings/test_music_player.h"


namespace {

using nim_comp::VChatManager;

// BeginDetect puts one of these two bits in user_bit_; a device must be ended with the bit it was
// started with, so both calls read that field.
constexpr uint32_t kNimPagesBit = 2;
constexpr uint32_t kNimLessonBit = 4;
constexpr double kNimPercentMax = 100.0;

std::vector<DeviceInfo> NimDevices(int type, bool reversed) {
  const std::vector<nim_comp::VChatDeviceInfo> devices =
      VChatManager::GetInstance()->GetDeviceList(type);
  std::vector<DeviceInfo> list;
  list.reserve(devices.size());
  for (const nim_comp::VChatDeviceInfo& device : devices) {
    // The engine's device path serves as the id, which is also what gets saved and compared.
    list.push_back({device.name, device.path});
  }
  // With the flag set, engine order A, B, C becomes C, B, A. Listing and current-device lookup of
  // a kind must pass the same flag, or their indexes would disagree.
  if (reversed) {
    std::reverse(list.begin(), list.end());
  }
  return list;
}

// The engine's selected device, located by id in the list this detector gives
// (the engine's index counts in its own order, which the lists may reverse).
CurrentDevice NimCurrent(int type, bool reversed) {
  int engine_index = 0;
  std::string path;
  // The engine's index is received but not used; only the path identifies the device.
  if (!VChatManager::GetInstance()->GetDefaultDevicePath(type, &engine_index, &path)) {
    return {};
  }
  // If the engine uses C, at its index 2 of A, B, C, the reversed list has C first and the result
  // is index 0 with C's path.
  const std::vector<DeviceInfo> list = NimDevices(type, reversed);
  for (size_t index = 0; index < list.size(); ++index) {
    if (list[index].id == path) {
      return {static_cast<int>(index), path};
    }
  }
  // The engine's device is not in the list; the empty id tells the caller to ignore index 0.
  return {};
}

}  // namespace

NimDeviceDetect::NimDeviceDetect(int mode) : mode_(mode) {}

// Microphones keep the engine's order, while speakers and cameras are shown reversed.
std::vector<DeviceInfo> NimDeviceDetect::GetMicroDevices() {
  return NimDevices(VChatManager::kAudioIn, false);
}

std::vector<DeviceInfo> NimDeviceDetect::GetAudioDevices() {
  return NimDevices(VChatManager::kAudioOut, true);
}

std::vector<DeviceInfo> NimDeviceDetect::GetCameraDevices() {
  return NimDevices(VChatManager::kVideo, true);
}

CurrentDevice NimDeviceDetect::GetCurrentMicro() {
  return NimCurrent(VChatManager::kAudioIn, false);
}

CurrentDevice NimDeviceDetect::GetCurrentAudio() {
  return NimCurrent(VChatManager::kAudioOut, true);
}

CurrentDevice NimDeviceDetect::GetCurrentCamera() {
  return NimCurrent(VChatManager::kVideo, true);
}

bool NimDeviceDetect::SelectMicro(const DeviceInfo& info) {
  if (info.id.empty()) {
    return false;
  }
  // The choice is saved before the device starts, so it is kept whatever the start does. True
  // means that the id was usable, not that the device runs.
  SetAgoraMicPath(info.id);
  VChatManager::GetInstance()->StartDevice(VChatManager::kAudioIn, info.id, user_bit_);
  return true;
}

bool NimDeviceDetect::SelectAudio(const DeviceInfo& info) {
  if (info.id.empty()) {
    return false;
  }
  SetAgoraAudioPath(info.id);
  VChatManager* vchat = VChatManager::GetInstance();
  vchat->StartDevice(VChatManager::kAudioOut, info.id, user_bit_);
  // In lessons the chosen speaker is also started as the chat output, so both outputs use the same
  // device; the settings page needs only the first.
  if (user_bit_ == kNimLessonBit) {
    vchat->StartDevice(VChatManager::kAudioOutChat, info.id, user_bit_);
  }
  return true;
}

bool NimDeviceDetect::SelectCamera(const DeviceInfo& info) {
  if (info.id.empty()) {
    return false;
  }
  SetAgoraCameraPath(info.id);
  // Starting the camera here also brings up its picture, so selecting a camera is what begins the
  // preview.
  VChatManager::GetInstance()->StartDevice(VChatManager::kVideo, info.id, user_bit_);
  return true;
}

// The camera picture comes from starting the camera device.
void NimDeviceDetect::StartCameraPreview(int /*window*/) {}

// Ends the microphone only for this detector's user bit, the one SelectMicro started it with.
void NimDeviceDetect::StopMicroTest() {
  VChatManager::GetInstance()->EndDevice(VChatManager::kAudioIn, user_bit_, false);
}

void NimDeviceDetect::StopAudioDevice() {
  VChatManager::GetInstance()->EndDevice(VChatManager::kAudioOut, user_bit_, false);
}

void NimDeviceDetect::StopCameraPreview() {
  VChatManager::GetInstance()->EndDevice(VChatManager::kVideo, user_bit_, false);
}

bool NimDeviceDetect::SetMicroVolume(int volume) {
  if (volume < 0) {
    return false;
  }
  VChatManager* vchat = VChatManager::GetInstance();
  vchat->SetAudioVolume(static_cast<uint8_t>(volume), false);
  vchat->SetAudioVolume(static_cast<uint8_t>(volume), true);
  return true;
}

bool NimDeviceDetect::SetAudioVolume(int volume) {
  if (volume < 0) {
    return false;
  }
  // The player's volume is capped at 100, so the back end's initial 120 becomes 100.0. This sets
  // the test sound's volume and leaves the engine's own unchanged.
  TestMusicPlayer::GetInstance().SetVolume(std::min(static_cast<double>(volume), kNimPercentMax));
  return true;
}

int NimDeviceDetect::GetMicroVolume() { return VChatManager::GetInstance()->GetAudioVolume(true); }
int NimDeviceDetect::GetAudioVolume() { return VChatManager::GetInstance()->GetAudioVolume(false); }

// Read under the keys the Select operations write.
std::string NimDeviceDetect::GetMicPath() { return GetAgoraMicPath(); }
std::string NimDeviceDetect::GetAudioPath() { return GetAgoraAudioPath(); }
std::string NimDeviceDetect::GetCameraPath() { return GetAgoraCameraPath(); }

// Only picks the bit and starts no device; that happens when one is selected. Any other mode
// leaves the bit as it was.
void NimDeviceDetect::BeginDetect() {
  if (mode_ == kDetectSettingsPage) {
    user_bit_ = kNimPagesBit;
  } else if (mode_ == kDetectOneToOne || mode_ == kDetectGroupClass) {
    user_bit_ = kNimLessonBit;
  }
}

// The settings page ends all three devices it may have started. In lessons only the speaker is
// ended, so closing the panel does not end the microphone and camera that the lesson uses.
void NimDeviceDetect::EndDetect() {
  if (mode_ == kDetectSettingsPage) {
    StopMicroTest();
    StopAudioDevice();
    StopCameraPreview();
  } else if (mode_ == kDetectOneToOne || mode_ == kDetectGroupClass) {
    StopAudioDevice();
  }
  // Runs in every mode, so a test sound does not outlive the panel.
  StopTestMusic();
}
