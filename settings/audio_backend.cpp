/*
 * Connects the speaker page to the detector: it loads the list, follows the combo box and plays
 * the test sound. A start arms the timer; the timeout, a restart and a stop all end in
 * SlotOnStopMusic, which silences the detector and tells the page. Methods that the page calls
 * check for a missing detector, while the overrides rely on ReloadList having checked it.
 */
#include "settings/audio_backend.h"

#include "settings/base_device_detect.h"
#include "ui_kit/delay_timer.h"

AudioBackend::AudioBackend(BaseDeviceDetect* detector, QObject* parent,
                           std::unique_ptr<DelayTimer> stop_timer)
    : DeviceListBackend(detector, parent),
      stop_timer_(stop_timer ? std::move(stop_timer) : std::make_unique<QtDelayTimer>()) {
  stop_timer_->SetTimeout([this] {
    // Stopping the timer first keeps it from firing again for the same start.
    stop_timer_->Stop();
    SlotOnStopMusic();
  });
}

// Defined here because the header only forward-declares DelayTimer, and unique_ptr needs the
// complete type to delete it.
AudioBackend::~AudioBackend() = default;

void AudioBackend::RestartTest(bool toast) {
  SetLoaded(false);
  // The sound stops before its device does, and the page hears SignalStopPlayMusic even when
  // nothing was playing.
  StopMusic();
  if (Detector() != nullptr) {
    Detector()->StopAudioDevice();
  }
  ReloadDevices(toast);
}

void AudioBackend::StopTest() {
  StopMusic();
  if (Detector() != nullptr) {
    Detector()->StopAudioDevice();
  }
  SetLoaded(false);
}

void AudioBackend::PlayMusic(int window) {
  if (Detector() == nullptr) {
    return;
  }
  // The sound goes to the speaker chosen last; before any choice the name is empty.
  window_ = window;
  Detector()->PlayTestMusic(window, selected_.name);
  // One timer for the latest start: an earlier start never cuts a later sound short.
  stop_timer_->Start(kMusicStopMs);
}

void AudioBackend::StopMusic() {
  stop_timer_->Stop();
  SlotOnStopMusic();
}

void AudioBackend::SlotOnStopMusic() {
  if (Detector() != nullptr) {
    Detector()->StopTestMusic();
  }
  emit SignalStopPlayMusic();
}

void AudioBackend::SlotSetAudioVolume(int volume) {
  if (Detector() == nullptr) {
    // Without a detector GetVolume reports 0 from here on, not the volume asked for.
    volume_ = 0;
    return;
  }
  volume_ = volume;
  Detector()->SetAudioVolume(volume);
}

void AudioBackend::SlotOnComboAudioIndexChanged(int index) {
  const DeviceInfo* entry = EntryAt(index);
  if (Detector() == nullptr || entry == nullptr) {
    return;
  }
  // Remembered by value because PlayMusic needs the name later, when a reload may have replaced
  // the list entry.
  selected_ = *entry;
  Detector()->SelectAudio(DeviceInfo(selected_));
}

void AudioBackend::ReloadDevices(bool toast) {
  int chosen = -1;
  // Without a detector nothing is emitted, so the page keeps the names it has.
  if (ReloadList(toast, &chosen)) {
    EmitDevices(chosen);
  }
}

std::vector<DeviceInfo> AudioBackend::ListDevices() { return Detector()->GetAudioDevices(); }
std::string AudioBackend::SavedId() { return Detector()->GetAudioPath(); }
CurrentDevice AudioBackend::CurrentInEngine() { return Detector()->GetCurrentAudio(); }

void AudioBackend::SelectEntry(const DeviceInfo& info) {
  selected_ = info;
  Detector()->SelectAudio(info);
}

QString AudioBackend::ToastText(bool new_device) const {
  return new_device ? QObject::tr("AUDIO_BACKEND_MSG_TOAST_0") : QObject::tr("AUDIO_BACKEND_MSG_TOAST_1");
}
