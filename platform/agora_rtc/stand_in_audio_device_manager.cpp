/*
 * Answers the audio device manager's calls by passing the playback and recording variants to
 * shared helpers that take the device kind. Setting a device or volume is recorded in the call
 * log, where a test can script a failure, while the getters read the state without recording.
 * Selection and volumes live in RtcDeviceSource, so they are common to all managers, and the
 * recording test is run by the one microphone meter.
 */
#include "platform/agora_rtc/stand_in_audio_device_manager.h"

#include <string>

#include "platform/agora_rtc/rtc_call_log.h"
#include "platform/agora_rtc/rtc_device_source.h"
#include "platform/agora_rtc/rtc_device_text.h"
#include "platform/agora_rtc/rtc_engine_types.h"
#include "platform/agora_rtc/rtc_microphone_meter.h"
#include "platform/agora_rtc/stand_in_device_collection.h"

namespace agora {
namespace rtc {
namespace {

constexpr int kMaxVolume = 255;

// The buffer must hold MAX_DEVICE_ID_LENGTH bytes. With no device present it receives an empty
// text and the call still succeeds.
int GetCurrent(DeviceKind kind, char* device_id) {
  if (device_id == nullptr) {
    return -ERR_INVALID_ARGUMENT;
  }
  CopyDeviceText(RtcDeviceSource::Current(kind), device_id);
  return 0;
}

int SetVolume(DeviceKind kind, int volume) {
  // Recorded before the range check, so a refused volume appears in the log too.
  const int scripted = RtcCallLog::Record(std::string("set") + DeviceKindName(kind) + "Volume",
                                          std::to_string(volume));
  if (scripted != 0) {
    return scripted;
  }
  // Both 0 and 255 are accepted; -1 or 256 is refused and the previous volume stays.
  if (volume < 0 || volume > kMaxVolume) {
    return -ERR_INVALID_ARGUMENT;
  }
  RtcDeviceSource::SetVolume(kind, volume);
  return 0;
}

int GetVolume(DeviceKind kind, int* volume) {
  if (volume == nullptr) {
    return -ERR_INVALID_ARGUMENT;
  }
  *volume = RtcDeviceSource::Volume(kind);
  return 0;
}

}  // namespace

IAudioDeviceCollection* StandInAudioDeviceManager::enumeratePlaybackDevices() {
  // Each call allocates a new collection and keeps no pointer to it, so the caller has to release
  // it.
  return new StandInDeviceCollection(DeviceKind::kPlayback);
}

IAudioDeviceCollection* StandInAudioDeviceManager::enumerateRecordingDevices() {
  return new StandInDeviceCollection(DeviceKind::kRecording);
}

int StandInAudioDeviceManager::setPlaybackDevice(const char* deviceId) {
  return SelectDevice(DeviceKind::kPlayback, deviceId);
}

int StandInAudioDeviceManager::getPlaybackDevice(char* deviceId) {
  return GetCurrent(DeviceKind::kPlayback, deviceId);
}

int StandInAudioDeviceManager::setPlaybackDeviceVolume(int volume) {
  return SetVolume(DeviceKind::kPlayback, volume);
}

int StandInAudioDeviceManager::getPlaybackDeviceVolume(int* volume) {
  return GetVolume(DeviceKind::kPlayback, volume);
}

int StandInAudioDeviceManager::setRecordingDevice(const char* deviceId) {
  return SelectDevice(DeviceKind::kRecording, deviceId);
}

int StandInAudioDeviceManager::getRecordingDevice(char* deviceId) {
  return GetCurrent(DeviceKind::kRecording, deviceId);
}

int StandInAudioDeviceManager::setRecordingDeviceVolume(int volume) {
  return SetVolume(DeviceKind::kRecording, volume);
}

int StandInAudioDeviceManager::getRecordingDeviceVolume(int* volume) {
  return GetVolume(DeviceKind::kRecording, volume);
}

int StandInAudioDeviceManager::startRecordingDeviceTest(int indicationInterval) {
  const int result =
      RtcCallLog::Record("startRecordingDeviceTest", std::to_string(indicationInterval));
  // A scripted failure keeps the meter from starting. Zero does not prove that capture runs, since
  // Start reports nothing back.
  if (result == 0) {
    // The device is resolved here, so a later selection does not move a running test. With no
    // device the id is empty and the meter tries the default input.
    RtcMicrophoneMeter::GetInstance().Start(RtcDeviceSource::Current(DeviceKind::kRecording),
                                            indicationInterval);
  }
  return result;
}

int StandInAudioDeviceManager::stopRecordingDeviceTest() {
  // Stops the meter whatever result is scripted, unlike the start.
  RtcMicrophoneMeter::GetInstance().Stop();
  return RtcCallLog::Record("stopRecordingDeviceTest");
}

// Frees nothing, so the manager stays usable after this call for as long as its owner keeps it.
void StandInAudioDeviceManager::release() {}

}  // namespace rtc
}  // namespace agora
