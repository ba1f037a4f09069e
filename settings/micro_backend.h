#pragma once

#include "platform/nbase/weak_callback.h"
#include "settings/device_list_backend.h"

// What the two microphone back ends share: the microphone list, the volume
// the page last asked for (applied again after each reload and switch) and
// the level signal, which an engine thread emits.
class MicroBackend : public DeviceListBackend, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit MicroBackend(BaseDeviceDetect* detector, QObject* parent = nullptr);

  int GetVolume() const { return volume_; }

signals:
  void SignalChangeMicroVolume(int level);

public slots:
  void SlotOnComboMicroIndexChanged(int index);
  void SlotSetMicroVolume(int volume);

protected:
  // Nothing while loaded; else reloads and applies the volume.
  void Load(bool toast);
  // Stops the test, reloads and applies the volume again.
  void Restart(bool toast);
  // A level function bound to this back end's lifetime.
  std::function<void(int)> LevelRelay();

private:
  void Reload(bool toast);
  // Makes the engine's levels reach SignalChangeMicroVolume.
  virtual void StartLevelMonitor() = 0;
  std::vector<DeviceInfo> ListDevices() override;
  std::string SavedId() override;
  CurrentDevice CurrentInEngine() override;
  void SelectEntry(const DeviceInfo& info) override;

  int volume_ = 120;
};
