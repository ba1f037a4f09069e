/*
 * Hands the detector the relay for microphone levels and picks the toast text after a reload.
 */
#include "settings/agora_micro_backend.h"

#include "settings/base_device_detect.h"

// Reload calls this only after ReloadList succeeded, so Detector() is not null here.
void AgoraMicroBackend::StartLevelMonitor() { Detector()->SetMicroVolumeCallback(LevelRelay()); }

QString AgoraMicroBackend::ToastText(bool new_device) const {
  return new_device ? QObject::tr("AGORA_MICRO_BACKEND_MSG_TOAST_0") : QObject::tr("AGORA_MICRO_BACKEND_MSG_TOAST_1");
}
