/*
 * Lists devices through Qt Multimedia as pairs of id and name, leaving out those without an id.
 */
#include "platform/zego_sdk/zego_device_source.h"

#include <QAudioDeviceInfo>
#include <QCameraInfo>

namespace zego_sdk {

std::vector<Device> SystemDevices(DeviceKind kind) {
  std::vector<Device> devices;
  if (kind == kCamera) {
    for (const QCameraInfo& camera : QCameraInfo::availableCameras()) {
      if (!camera.deviceName().isEmpty()) {
        // A camera has a separate readable description; the audio devices below have one name,
        // which serves as both id and name.
        devices.push_back({camera.deviceName().toStdString(), camera.description().toStdString()});
      }
    }
    return devices;
  }
  const QAudio::Mode mode = kind == kMicrophone ? QAudio::AudioInput : QAudio::AudioOutput;
  for (const QAudioDeviceInfo& device : QAudioDeviceInfo::availableDevices(mode)) {
    const std::string name = device.deviceName().toStdString();
    if (!name.empty()) {
      devices.push_back({name, name});
    }
  }
  return devices;
}

}  // namespace zego_sdk
