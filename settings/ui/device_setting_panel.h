#pragma once

#include <QWidget>

#include <functional>

class BaseDeviceDetect;

// The device settings panel as the settings page and the device pop-up hold
// it: it owns one detector, made from its engine code and mode, and its device
// pages. The panel itself plugs in through SetDeviceSettingPanelFactory.
class DeviceSettingPanel : public QWidget {
  Q_OBJECT

public:
  using QWidget::QWidget;

  // Null for an engine code no detector serves.
  virtual BaseDeviceDetect* GetDetector() = 0;
  // The look inside the lesson's device pop-up.
  virtual void SetPopupLook(bool popup) = 0;
  // Starts the test of the page on show.
  virtual void RestartCurrentTab() = 0;
  // Stops the pages' tests, then ends the detector.
  virtual void StopAll() = 0;

signals:
  // An OK button of a page: the pop-up holding the panel closes.
  void SignalCloseWindow();
};

using DeviceSettingPanelFactory =
    std::function<DeviceSettingPanel*(QWidget* parent, int mode, int engine)>;

// The panel's half of the subsystem fills it at start-up; without it the
// pop-up opens with no panel.
void SetDeviceSettingPanelFactory(DeviceSettingPanelFactory factory);
DeviceSettingPanel* CreateDeviceSettingPanel(QWidget* parent, int mode, int engine);
