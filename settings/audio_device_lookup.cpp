#include "settings/audio_device_lookup.h"

QAudioDeviceInfo FindAudioDeviceByName(const QList<QAudioDeviceInfo>& devices,
                                       const QString& name) {
  for (const QAudioDeviceInfo& device : devices) {
    if (device.deviceName() == name) {
      return device;
    }
  }
  return QAudioDeviceInfo();
}
