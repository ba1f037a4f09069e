/*
 * Stands in for a real device detector in the back-end and pop-up tests. Queries answer with the
 * public fields a test has set, and operations append a text to the call log and succeed. The
 * level function a back end installs is kept, so that a test can call it in the engine's place.
 */
#pragma once

#include <string>
#include <vector>

#include "settings/base_device_detect.h"

// A detector whose lists, saved ids and current devices a test scripts; it
// records what the back ends asked of it as "Operation(argument)" texts.
class FakeDeviceDetect : public BaseDeviceDetect {
public:
  std::vector<DeviceInfo> devices;
  std::string saved;
  CurrentDevice current;
  std::vector<std::string> calls;
  LevelCallback level;

  // Swapping leaves the log empty, so each call returns only what was recorded since the one
  // before.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  // Microphones, speakers and cameras share one list, as they share one current device and one
  // saved id. A test therefore scripts a single kind at a time.
  std::vector<DeviceInfo> GetMicroDevices() override { return devices; }
  std::vector<DeviceInfo> GetAudioDevices() override { return devices; }
  std::vector<DeviceInfo> GetCameraDevices() override { return devices; }
  CurrentDevice GetCurrentMicro() override { return current; }
  CurrentDevice GetCurrentAudio() override { return current; }
  CurrentDevice GetCurrentCamera() override { return current; }
  // Selections are logged by id, not by name, and report success whatever the id is, even an empty
  // or unlisted one.
  bool SelectMicro(const DeviceInfo& info) override { return Note("SelectMicro", info.id); }
  bool SelectAudio(const DeviceInfo& info) override { return Note("SelectAudio", info.id); }
  bool SelectCamera(const DeviceInfo& info) override { return Note("SelectCamera", info.id); }
  void StartCameraPreview(int window) override { Note("StartCameraPreview", window); }
  void StopMicroTest() override { Note("StopMicroTest"); }
  void StopAudioDevice() override { Note("StopAudioDevice"); }
  void StopCameraPreview() override { Note("StopCameraPreview"); }
  bool SetMicroVolume(int volume) override { return Note("SetMicroVolume", volume); }
  bool SetAudioVolume(int volume) override { return Note("SetAudioVolume", volume); }
  int GetMicroVolume() override { return 0; }
  int GetAudioVolume() override { return 0; }
  void SetMicroVolumeCallback(LevelCallback callback) override {
    Note("SetMicroVolumeCallback");
    // The latest function replaces the one before. Tests call it directly, even after the back end
    // that installed it is gone.
    level = std::move(callback);
  }
  std::string GetMicPath() override { return saved; }
  std::string GetAudioPath() override { return saved; }
  std::string GetCameraPath() override { return saved; }
  void PlayTestMusic(int window, const std::string& name) override {
    // Both arguments go into one text, such as "PlayTestMusic(11, Speaker 1)".
    Note("PlayTestMusic", std::to_string(window) + ", " + name);
  }
  void StopTestMusic() override { Note("StopTestMusic"); }
  void BeginDetect() override { Note("BeginDetect"); }
  void EndDetect() override { Note("EndDetect"); }

private:
  bool Note(const std::string& operation, const std::string& argument = std::string()) {
    calls.push_back(operation + "(" + argument + ")");
    return true;
  }
  // Turns the number into text and uses the overload above, so a volume of 77 is logged as
  // "SetMicroVolume(77)".
  bool Note(const std::string& operation, int argument) {
    return Note(operation, std::to_string(argument));
  }
};
