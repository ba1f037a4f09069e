/*
 * Runs the reload that the microphone, speaker and other device back ends share. ReloadList asks
 * the subclass for the devices, the saved id and the engine's device, then has it select the
 * result. The caller passes the chosen index to EmitDevices afterwards.
 */
#include "settings/device_list_backend.h"

#include <algorithm>

#include "settings/base_device_detect.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kBackendToastSeconds = 3;

}  // namespace

DeviceListBackend::DeviceListBackend(BaseDeviceDetect* detector, QObject* parent)
    : QObject(parent), detector_(detector) {}

bool DeviceListBackend::ReloadList(bool toast, int* chosen) {
  *chosen = -1;
  if (detector_ == nullptr) {
    return false;
  }
  loaded_ = true;
  // The old list is kept so that HasNewDevice can compare the two.
  before_ = devices_;
  devices_ = ListDevices();
  const std::string saved = SavedId();
  for (size_t index = 0; index < devices_.size(); ++index) {
    // An empty saved id must not match an entry without an id. If ids repeat, the last match wins.
    if (!saved.empty() && devices_[index].id == saved) {
      *chosen = static_cast<int>(index);
    }
  }
  if (*chosen == -1) {
    const CurrentDevice current = CurrentInEngine();
    const DeviceInfo* entry = EntryAt(current.index);
    // Index 0 with an empty id means not found, so the index counts only when the id there agrees.
    if (!current.id.empty() && entry != nullptr && entry->id == current.id) {
      *chosen = current.index;
    }
  }
  if (const DeviceInfo* entry = EntryAt(*chosen)) {
    // A copy is passed, so the argument does not depend on the list staying unchanged.
    SelectEntry(DeviceInfo(*entry));
  }
  if (toast) {
    ShowToast(ToastText(HasNewDevice()).toStdU16String(), kBackendToastSeconds);
  }
  return true;
}

// Going from ids A, B to A, C counts as new through the id check, although the size is equal. On
// the first load any device is new.
bool DeviceListBackend::HasNewDevice() const {
  if (devices_.size() > before_.size()) {
    return true;
  }
  return std::any_of(devices_.begin(), devices_.end(), [this](const DeviceInfo& after) {
    return std::none_of(before_.begin(), before_.end(),
                        [&after](const DeviceInfo& before) { return before.id == after.id; });
  });
}

void DeviceListBackend::EmitDevices(int chosen) {
  QStringList names;
  for (const DeviceInfo& device : devices_) {
    names.append(QString::fromStdString(device.name));
  }
  emit SignalAllDevices(names, chosen);
}

const DeviceInfo* DeviceListBackend::EntryAt(int index) const {
  if (index < 0 || index >= static_cast<int>(devices_.size())) {
    return nullptr;
  }
  return &devices_[index];
}
