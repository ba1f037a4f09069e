#pragma once

#include <memory>

#include "settings/device_list_backend.h"

class DelayTimer;

// The speaker list and the test sound, which stops by itself 6 s after the
// latest start.
class AudioBackend : public DeviceListBackend {
  Q_OBJECT

public:
  static constexpr int kMusicStopMs = 6000;

  // Without a timer the back end makes a real one.
  explicit AudioBackend(BaseDeviceDetect* detector, QObject* parent = nullptr,
                        std::unique_ptr<DelayTimer> stop_timer = nullptr);
  ~AudioBackend() override;

  void RestartTest(bool toast);
  void StopTest();
  void PlayMusic(int window);
  int GetVolume() const { return volume_; }

signals:
  void SignalStopPlayMusic();

public slots:
  void SlotOnStopMusic();
  void SlotSetAudioVolume(int volume);
  void SlotOnComboAudioIndexChanged(int index);

private:
  void ReloadDevices(bool toast);
  void StopMusic();
  std::vector<DeviceInfo> ListDevices() override;
  std::string SavedId() override;
  CurrentDevice CurrentInEngine() override;
  void SelectEntry(const DeviceInfo& info) override;
  QString ToastText(bool new_device) const override;

  int volume_ = 120;
  int window_ = 0;
  DeviceInfo selected_;
  std::unique_ptr<DelayTimer> stop_timer_;
};
