#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "settings/ui/device_page_frame.h"

class AudioBackend;
class BaseDeviceDetect;
class DelayTimer;
class QComboBox;
class QLabel;
class QMovie;
class QPushButton;
class QSlider;

// The speaker tab: the speaker list, its volume and a test sound, during
// which a moving picture stands in for the play button.
class AudioSettingFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kStartVolume = 120;

  // The test sound's stop timer is the back end's own unless one is given.
  AudioSettingFormEx(BaseDeviceDetect* detector, QWidget* parent,
                     std::unique_ptr<DelayTimer> stop_timer = nullptr);
  ~AudioSettingFormEx() override;

  void StartTest();
  void StopTest();
  void SetOkAndServiceHidden(bool hide) { frame_.SetOkAndServiceHidden(hide); }

  QComboBox* SpeakerCombo() const { return combo_speaker_; }
  QSlider* VolumeSlider() const { return slider_volume_; }
  QPushButton* PlayButton() const { return btn_play_; }
  QLabel* PlayingLabel() const { return lb_playing_; }
  const DevicePageFrame& Frame() const { return frame_; }
  AudioBackend* Backend() const { return backend_; }

signals:
  void SignalCloseWindow();

public slots:
  void SlotShowDevices(QStringList names, int index);
  void SlotShowPlayImage();
  void SlotOnPlayMusic();
  void SlotOnStopMusic();
  void SlotSwitchDevice(int index);
  void SlotOnReloadAudioDevices();

private:
  void BuildForm();

  DevicePageFrame frame_;
  AudioBackend* backend_ = nullptr;
  QPushButton* btn_play_ = nullptr;
  QLabel* lb_playing_ = nullptr;
  QMovie* movie_ = nullptr;
  QComboBox* combo_speaker_ = nullptr;
  QSlider* slider_volume_ = nullptr;
};
