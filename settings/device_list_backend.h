#pragma once

#include <QObject>
#include <QStringList>

#include <string>
#include <vector>

#include "settings/device_records.h"

class BaseDeviceDetect;

// What the four device back ends share: the device list of one kind, the
// choice after each reload (the saved device first, else the one the engine
// uses) and the toast that tells whether a reload found a new device. The
// detector belongs to the panel. GUI thread only.
class DeviceListBackend : public QObject {
  Q_OBJECT

public:
  explicit DeviceListBackend(BaseDeviceDetect* detector, QObject* parent = nullptr);

  bool IsLoaded() const { return loaded_; }

signals:
  // Display names in list order and the chosen entry, -1 when none was chosen.
  void SignalAllDevices(QStringList names, int index);

protected:
  BaseDeviceDetect* Detector() const { return detector_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  // Reloads the list and selects the chosen entry; the toast (when asked)
  // says whether a device is new. False, and nothing done, without a
  // detector; the caller then emits nothing.
  bool ReloadList(bool toast, int* chosen);
  void EmitDevices(int chosen);
  // The entry at index, when index lies in the list.
  const DeviceInfo* EntryAt(int index) const;

private:
  virtual std::vector<DeviceInfo> ListDevices() = 0;
  virtual std::string SavedId() = 0;
  virtual CurrentDevice CurrentInEngine() = 0;
  virtual void SelectEntry(const DeviceInfo& info) = 0;
  // The toast after a reload that found a new device, or none.
  virtual QString ToastText(bool new_device) const = 0;

  bool HasNewDevice() const;

  BaseDeviceDetect* detector_;
  std::vector<DeviceInfo> devices_;
  std::vector<DeviceInfo> before_;
  bool loaded_ = false;
};
