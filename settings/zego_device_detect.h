#pragma once

#include <string>
#include <vector>

#include "platform/nbase/weak_callback.h"
#include "settings/base_device_detect.h"

// The detector of the ZEGO engine, over the process-wide ZEGO device manager;
// it behaves the same in every mode.
class ZegoDeviceDetect : public BaseDeviceDetect {
public:
  explicit ZegoDeviceDetect(int mode);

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
  // Polls the microphone level every 100 ms on the second helper thread; each call adds
  // one more poll until StopMicroTest.
  void SetMicroVolumeCallback(LevelCallback callback) override;
  std::string GetMicPath() override;
  std::string GetAudioPath() override;
  std::string GetCameraPath() override;
  void BeginDetect() override;
  void EndDetect() override;

private:
  // The flag the level polling is bound to; a fresh one replaces it to stop it.
  class LevelFlag : public nbase::SupportWeakCallback {
  public:
    void Reset() { ResetWeakFlag(); }
  };

  std::vector<DeviceInfo> cameras_;
  std::vector<DeviceInfo> micros_;
  std::vector<DeviceInfo> speakers_;
  LevelFlag level_flag_;
};
