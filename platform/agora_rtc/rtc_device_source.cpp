/*
 * Keeps track of which playback, recording and camera devices exist, which one of each kind is
 * chosen and its volume. List is the base of the lookups: it returns a scripted list if there is
 * one and otherwise asks Qt, and Has, Select and Current work on its answer. Choices and volumes
 * are plain values in one process-wide table behind a single mutex; storing them changes nothing
 * on the machine itself.
 */
#include "platform/agora_rtc/rtc_device_source.h"

#include <QAudioDeviceInfo>
#include <QCameraInfo>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

namespace agora {
namespace rtc {
namespace {

constexpr int kDefaultVolume = 255;

struct KindState {
  // No value means the machine is asked; an empty vector is a script that says there are no
  // devices.
  std::optional<std::vector<DeviceInfo>> scripted;
  // Kept when the device disappears, so it counts again once the device is back in the list.
  std::string selected;
  int volume = kDefaultVolume;
};

struct SourceState {
  std::mutex mutex;
  // Indexed by the numeric value of DeviceKind, so a fourth kind needs a larger array as well as a
  // case in Machine.
  std::array<KindState, 3> kinds;
};

SourceState& Sources() {
  static SourceState state;
  return state;
}

// Does not lock: the caller must hold the mutex for as long as it uses the reference.
KindState& Kind(DeviceKind kind) { return Sources().kinds[static_cast<size_t>(kind)]; }

std::vector<DeviceInfo> MachineAudio(QAudio::Mode mode) {
  std::vector<DeviceInfo> devices;
  for (const QAudioDeviceInfo& info : QAudioDeviceInfo::availableDevices(mode)) {
    const std::string name = info.deviceName().toStdString();
    // Without a sound server Qt lists one nameless device that plays nowhere.
    if (!name.empty()) {
      devices.push_back({name, name});
    }
  }
  return devices;
}

std::vector<DeviceInfo> MachineCameras() {
  std::vector<DeviceInfo> devices;
  for (const QCameraInfo& info : QCameraInfo::availableCameras()) {
    devices.push_back({info.description().toStdString(), info.deviceName().toStdString()});
  }
  return devices;
}

std::vector<DeviceInfo> Machine(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::kPlayback:
      return MachineAudio(QAudio::AudioOutput);
    case DeviceKind::kRecording:
      return MachineAudio(QAudio::AudioInput);
    case DeviceKind::kCamera:
      return MachineCameras();
  }
  return {};
}

bool Contains(const std::vector<DeviceInfo>& devices, const std::string& id) {
  return std::any_of(devices.begin(), devices.end(),
                     [&id](const DeviceInfo& device) { return device.id == id; });
}

}  // namespace

std::vector<DeviceInfo> RtcDeviceSource::List(DeviceKind kind) {
  {
    std::lock_guard<std::mutex> lock(Sources().mutex);
    if (Kind(kind).scripted) {
      return *Kind(kind).scripted;
    }
  }
  // Asked outside the lock: Qt's backends may take their time.
  return Machine(kind);
}

bool RtcDeviceSource::Has(DeviceKind kind, const std::string& id) {
  return !id.empty() && Contains(List(kind), id);
}

std::string RtcDeviceSource::Current(DeviceKind kind) {
  // List takes the same non-recursive mutex, so it has to finish before the lock below; the other
  // order would deadlock.
  const std::vector<DeviceInfo> devices = List(kind);
  std::lock_guard<std::mutex> lock(Sources().mutex);
  const std::string& selected = Kind(kind).selected;
  if (Contains(devices, selected)) {
    return selected;
  }
  return devices.empty() ? std::string() : devices.front().id;
}

bool RtcDeviceSource::Select(DeviceKind kind, const std::string& id) {
  // The device may go away between this check and the store; Current then falls back to the first
  // one present.
  if (!Has(kind, id)) {
    return false;
  }
  std::lock_guard<std::mutex> lock(Sources().mutex);
  Kind(kind).selected = id;
  return true;
}

int RtcDeviceSource::Volume(DeviceKind kind) {
  std::lock_guard<std::mutex> lock(Sources().mutex);
  return Kind(kind).volume;
}

void RtcDeviceSource::SetVolume(DeviceKind kind, int volume) {
  std::lock_guard<std::mutex> lock(Sources().mutex);
  Kind(kind).volume = volume;
}

void RtcDeviceSource::Script(DeviceKind kind, std::vector<DeviceInfo> devices) {
  std::lock_guard<std::mutex> lock(Sources().mutex);
  Kind(kind).scripted = std::move(devices);
}

void RtcDeviceSource::Remove(DeviceKind kind, const std::string& id) {
  std::lock_guard<std::mutex> lock(Sources().mutex);
  // Only a scripted list can shrink; without one the call does nothing.
  auto& scripted = Kind(kind).scripted;
  if (scripted) {
    scripted->erase(std::remove_if(scripted->begin(), scripted->end(),
                                   [&id](const DeviceInfo& device) { return device.id == id; }),
                    scripted->end());
  }
}

void RtcDeviceSource::Reset() {
  std::lock_guard<std::mutex> lock(Sources().mutex);
  // Fresh KindState values bring back volume 255 and no script; the mutex lies outside the array
  // and stays held.
  Sources().kinds = {};
}

}  // namespace rtc
}  // namespace agora
