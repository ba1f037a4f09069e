/*
 * Finds an audio device's position by its description; of equal descriptions the first one wins.
 */
#include "settings/audio_device_lookup.h"

int FindAudioDeviceByName(const QStringList& descriptions, const QString& name) {
  for (int index = 0; index < descriptions.size(); ++index) {
    if (descriptions[index] == name) {
      return index;
    }
  }
  return -1;
}
