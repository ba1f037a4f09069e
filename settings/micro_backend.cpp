/*
 * Drives the microphone list, the volume and the level signal for the subclasses. Load and Restart
 * both go through Reload, which refreshes the list, starts the level monitor and then emits the
 * names. The volume is sent last, after a device has been selected.
 */
#include "settings/micro_backend.h"

#include "foundation/queued_on_gui.h"
#include "settings/base_device_detect.h"

MicroBackend::MicroBackend(BaseDeviceDetect* detector, QObject* parent)
    : DeviceListBackend(detector, parent) {}

void MicroBackend::Load(bool toast) {
  // Without a detector the loaded flag stays false, so a later call tries again.
  if (IsLoaded()) {
    return;
  }
  Reload(toast);
  if (Detector() != nullptr) {
    Detector()->SetMicroVolume(volume_);
  }
}

void MicroBackend::Restart(bool toast) {
  if (Detector() == nullptr) {
    return;
  }
  // The running test ends before the list is read and a device is selected again.
  Detector()->StopMicroTest();
  SetLoaded(false);
  Reload(toast);
  Detector()->SetMicroVolume(volume_);
}

void MicroBackend::Reload(bool toast) {
  int chosen = -1;
  if (!ReloadList(toast, &chosen)) {
    return;
  }
  StartLevelMonitor();
  EmitDevices(chosen);
}

std::function<void(int)> MicroBackend::LevelRelay() {
  // Levels arrive on an engine thread; the weak wrapper ties the function to this object, so it
  // does not emit once the back end is gone.
  return WeakOnGui<void(int)>(*this, [this](int level) { emit SignalChangeMicroVolume(level); });
}

void MicroBackend::SlotOnComboMicroIndexChanged(int index) {
  const DeviceInfo* entry = EntryAt(index);
  if (Detector() == nullptr || entry == nullptr) {
    return;
  }
  Detector()->SelectMicro(DeviceInfo(*entry));
  Detector()->SetMicroVolume(volume_);
}

void MicroBackend::SlotSetMicroVolume(int volume) {
  // Remembered even without a detector, so GetVolume still answers with the page's value.
  volume_ = volume;
  if (Detector() != nullptr) {
    Detector()->SetMicroVolume(volume);
  }
}

std::vector<DeviceInfo> MicroBackend::ListDevices() { return Detector()->GetMicroDevices(); }
std::string MicroBackend::SavedId() { return Detector()->GetMicPath(); }
CurrentDevice MicroBackend::CurrentInEngine() { return Detector()->GetCurrentMicro(); }
void MicroBackend::SelectEntry(const DeviceInfo& info) { Detector()->SelectMicro(info); }
