#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/base_device_detect.h"

// The detector of the NetEase engine of the IM SDK. It starts and ends devices
// under a user bit of its own, so a lesson holding the same device keeps it.
// Its choices are stored and read under the Agora keys, which the lesson
// window also reads for a NetEase channel.
class NimDeviceDetect : public BaseDeviceDetect {
public:
  explicit NimDeviceDetect(int mode);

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
  std::string GetMicPath() override;
  std::string GetAudioPath() override;
  std::string GetCameraPath() override;
  void BeginDetect() override;
  void EndDetect() override;

private:
  int mode_;
  uint32_t user_bit_ = 0;
};
