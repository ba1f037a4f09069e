/*
 * Declares the detector that CreateDeviceDetect returns for kDetectAgora. The back ends reach it
 * only through BaseDeviceDetect, so the public methods mirror that interface. The private helpers
 * take a Kind, which lets one listing and one lookup serve microphone, speaker and camera alike.
 */
#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "settings/base_device_detect.h"

// Only pointers and references to these appear below, so forward declarations are enough and
// includers need no engine header.
class AGDeviceList;
struct AgoraDeviceSet;

// The detector of the Agora engine, over the process-wide Agora device set.
// Outside lessons it creates the device set when nobody has and releases only
// what it created.
class AgoraDeviceDetect : public BaseDeviceDetect {
public:
  // The mode is a DetectMode value, passed on unchanged by CreateDeviceDetect.
  explicit AgoraDeviceDetect(int mode);
  ~AgoraDeviceDetect() override;

  std::vector<DeviceInfo> GetMicroDevices() override;
  std::vector<DeviceInfo> GetAudioDevices() override;
  std::vector<DeviceInfo> GetCameraDevices() override;
  CurrentDevice GetCurrentMicro() override;
  CurrentDevice GetCurrentAudio() override;
  CurrentDevice GetCurrentCamera() override;
  bool SelectMicro(const DeviceInfo& info) override;
  bool SelectAudio(const DeviceInfo& info) override;
  bool SelectCamera(const DeviceInfo& info) override;
  void StartCameraPreview(int window) override;
  void StopMicroTest() override;
  void StopAudioDevice() override;
  void StopCameraPreview() override;
  bool SetMicroVolume(int volume) override;
  bool SetAudioVolume(int volume) override;
  int GetMicroVolume() override;
  int GetAudioVolume() override;
  void SetMicroVolumeCallback(LevelCallback callback) override;
  std::string GetMicPath() override;
  std::string GetAudioPath() override;
  std::string GetCameraPath() override;
  void BeginDetect() override;
  void EndDetect() override;

private:
  // The first three values index lists_ and kKinds is its size, so a new kind must go before
  // kKinds.
  enum Kind { kMicro = 0, kAudio = 1, kCamera = 2, kKinds = 3 };

  static AGDeviceList* Manager(AgoraDeviceSet& set, Kind kind);
  std::vector<DeviceInfo> ListDevices(Kind kind);
  CurrentDevice FindCurrent(Kind kind);

  std::vector<DeviceInfo> lists_[kKinds];
  int mode_;
  // False until this detector has created the device set itself.
  bool own_managers_ = false;
  std::list<std::function<void()>> unregister_;
};
