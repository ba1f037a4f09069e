/*
 * Declares a page that joins a microphone test and a speaker choice in one column laid out by a
 * DevicePageFrame. Its owner begins and ends the test with StartTest and StopTest. The show slots
 * are fed by the backends and write into the widgets.
 */
#pragma once

#include <QStringList>
#include <QWidget>

#include "settings/ui/device_page_frame.h"

class AudioBackend;
class BaseDeviceDetect;
class NimMicroBackend;
class QComboBox;
class QProgressBar;
class QSlider;

// The microphone tab of the NetEase engine, which also picks the speaker.
class NimMicroSettingFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kLevelMaximum = 500;
  // Applied again at each restart, so a volume the user moved does not survive one.
  static constexpr int kStartVolume = 120;

  NimMicroSettingFormEx(BaseDeviceDetect* detector, QWidget* parent);
  ~NimMicroSettingFormEx() override;

  void StartTest();
  void StopTest();
  void SetOkAndServiceHidden(bool hide) { frame_.SetOkAndServiceHidden(hide); }

  QComboBox* MicroCombo() const { return combo_micro_; }
  QComboBox* SpeakerCombo() const { return combo_speaker_; }
  QSlider* VolumeSlider() const { return slider_volume_; }
  QProgressBar* LevelBar() const { return pro_voice_; }
  const DevicePageFrame& Frame() const { return frame_; }

signals:
  // Raised by the OK button; the page does not close anything itself.
  void SignalCloseWindow();

public slots:
  void SlotShowMicroDevices(QStringList names, int index);
  void SlotShowAudioDevices(QStringList names, int index);
  void SlotSetMicroWeave(int level);
  void SlotOnReloadMicroDevices();

private:
  void BuildForm();
  void Restart(bool toast);

  // Not deleted here; may be null, which StopTest checks.
  BaseDeviceDetect* detector_;
  DevicePageFrame frame_;
  NimMicroBackend* micro_backend_ = nullptr;
  AudioBackend* audio_backend_ = nullptr;
  QComboBox* combo_micro_ = nullptr;
  QComboBox* combo_speaker_ = nullptr;
  QSlider* slider_volume_ = nullptr;
  QProgressBar* pro_voice_ = nullptr;
};
