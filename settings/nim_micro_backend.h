#pragma once

#include "settings/micro_backend.h"

// The microphone list of the NetEase page, never with a toast. Its level comes
// straight from the IM SDK's device manager, whose one level function it
// installs on its first reload.
class NimMicroBackend : public MicroBackend {
  Q_OBJECT

public:
  using MicroBackend::MicroBackend;

  void RestartTest() { Restart(false); }

public slots:
  void LoadDevices() { Load(false); }

private:
  void StartLevelMonitor() override;
  // Never asked: this back end reloads without a toast.
  QString ToastText(bool /*new_device*/) const override { return QString(); }

  bool level_installed_ = false;
};
