/*
 * Declares the camera side of the shared device list: the private overrides feed the base class
 * from the detector, while the public methods and the slot drive the test and the selection.
 */
#pragma once

#include "settings/device_list_backend.h"

// The camera list and the camera picture in a window.
class VideoBackend : public DeviceListBackend {
  Q_OBJECT

public:
  using DeviceListBackend::DeviceListBackend;

  void RestartTest(bool toast);
  void StopTest();
  void StartPreview(int window);

public slots:
  void SlotOnComboCameraIndexChanged(int index);

private:
  std::vector<DeviceInfo> ListDevices() override;
  std::string SavedId() override;
  CurrentDevice CurrentInEngine() override;
  void SelectEntry(const DeviceInfo& info) override;
  QString ToastText(bool new_device) const override;
};
