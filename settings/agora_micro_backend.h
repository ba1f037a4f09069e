#pragma once

#include "settings/micro_backend.h"

// The microphone list of the Agora and ZEGO pages; every reload hands the
// detector a fresh level function.
class AgoraMicroBackend : public MicroBackend {
  Q_OBJECT

public:
  using MicroBackend::MicroBackend;

  void RestartTest(bool toast) { Restart(toast); }

public slots:
  void LoadDevices(bool toast) { Load(toast); }

private:
  void StartLevelMonitor() override;
  QString ToastText(bool new_device) const override;
};
