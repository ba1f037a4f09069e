#pragma once

#include <QStringList>
#include <QWidget>

#include "settings/ui/device_page_frame.h"

class AgoraMicroBackend;
class BaseDeviceDetect;
class QComboBox;
class QProgressBar;
class QSlider;

// The microphone tab of the Agora and ZEGO engines: the microphone list, its
// volume and a level bar that moves while the teacher speaks.
class AgoraMicroSettingFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kLevelMaximum = 500;

  AgoraMicroSettingFormEx(BaseDeviceDetect* detector, QWidget* parent);
  ~AgoraMicroSettingFormEx() override;

  void StartTest();
  void StopTest();
  // Ends the detector's microphone test only; a lesson keeps its devices.
  void StopMicroTestOnly();
  void SetOkAndServiceHidden(bool hide) { frame_.SetOkAndServiceHidden(hide); }

  QComboBox* MicroCombo() const { return combo_micro_; }
  QSlider* VolumeSlider() const { return slider_volume_; }
  QProgressBar* LevelBar() const { return pro_voice_; }
  const DevicePageFrame& Frame() const { return frame_; }
  AgoraMicroBackend* Backend() const { return backend_; }

signals:
  void SignalCloseWindow();

public slots:
  void SlotShowDevices(QStringList names, int index);
  void SlotSetMicroWeave(int level);
  void SlotOnReloadMicroDevices();

private:
  void BuildForm();

  BaseDeviceDetect* detector_;
  DevicePageFrame frame_;
  AgoraMicroBackend* backend_ = nullptr;
  QComboBox* combo_micro_ = nullptr;
  QSlider* slider_volume_ = nullptr;
  QProgressBar* pro_voice_ = nullptr;
};
