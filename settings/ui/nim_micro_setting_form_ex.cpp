/*
 * Builds a device tab with a microphone list, a speaker list, a volume slider and a level bar, and
 * wires them to two backends that share one detector. Device lists travel from a backend's signal
 * into a combo box, and a changed combo entry goes back to the same backend. Slider moves go to
 * the microphone backend, whose level signal drives the bar. StartTest and the reload button both
 * run Restart and differ only in the toast flag.
 */
#include "settings/ui/nim_micro_setting_form_ex.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "settings/audio_backend.h"
#include "settings/base_device_detect.h"
#include "settings/nim_micro_backend.h"
#include "settings/ui/device_widgets.h"

namespace {

// The speaker group makes this column one group taller than the other pages';
// closer groups keep its OK button inside the fixed lesson pop-up.
constexpr int kGroupSpacing = 20;

}  // namespace

NimMicroSettingFormEx::NimMicroSettingFormEx(BaseDeviceDetect* detector, QWidget* parent)
    : QWidget(parent), detector_(detector), frame_(this) {
  // Both backends are children of the page, so Qt deletes them with it.
  micro_backend_ = new NimMicroBackend(detector, this);
  audio_backend_ = new AudioBackend(detector, this);
  BuildForm();
  // Set before valueChanged is connected below, so this first value moves the slider without
  // reaching the backend.
  slider_volume_->setValue(kStartVolume);
  connect(micro_backend_, &NimMicroBackend::SignalAllDevices, this,
          &NimMicroSettingFormEx::SlotShowMicroDevices);
  // The signal covers changes made in code as well as the user's, and carries -1 when no entry is
  // current.
  connect(combo_micro_, qOverload<int>(&QComboBox::currentIndexChanged), micro_backend_,
          &NimMicroBackend::SlotOnComboMicroIndexChanged);
  connect(slider_volume_, &QSlider::valueChanged, micro_backend_,
          &NimMicroBackend::SlotSetMicroVolume);
  connect(frame_.ReloadButton(), &QPushButton::clicked, this,
          &NimMicroSettingFormEx::SlotOnReloadMicroDevices);
  connect(micro_backend_, &NimMicroBackend::SignalChangeMicroVolume, this,
          &NimMicroSettingFormEx::SlotSetMicroWeave);
  connect(frame_.OkButton(), &QPushButton::clicked, this,
          &NimMicroSettingFormEx::SignalCloseWindow);
  connect(audio_backend_, &AudioBackend::SignalAllDevices, this,
          &NimMicroSettingFormEx::SlotShowAudioDevices);
  connect(combo_speaker_, qOverload<int>(&QComboBox::currentIndexChanged), audio_backend_,
          &AudioBackend::SlotOnComboAudioIndexChanged);
}

NimMicroSettingFormEx::~NimMicroSettingFormEx() = default;

void NimMicroSettingFormEx::BuildForm() {
  combo_micro_ = MakeDeviceCombo(this, false);
  combo_speaker_ = MakeDeviceCombo(this, false);
  slider_volume_ = MakeVolumeSlider(this, false);
  pro_voice_ = MakeLevelBar(this, kLevelMaximum);
  frame_.AddGroup(QObject::tr("NIM_MICRO_SETTING_LB_TITLE_MICRO"), combo_micro_);
  frame_.AddGroup(QObject::tr("NIM_MICRO_SETTING_LB_TITLE_SPEAKER"), combo_speaker_);
  frame_.AddGroup(QObject::tr("NIM_MICRO_SETTING_LB_TITLE_VOLUME"), slider_volume_);
  frame_.AddGroup(QObject::tr("NIM_MICRO_SETTING_LB_TITLE_VOICE"), pro_voice_);
  frame_.AddOkButton();
  frame_.Left()->setSpacing(kGroupSpacing);
  frame_.AddHints(
      {QObject::tr("NIM_MICRO_SETTING_LB_TITLE_HINT_0"), QObject::tr("NIM_MICRO_SETTING_LB_TITLE_HINT_1"),
       QObject::tr("NIM_MICRO_SETTING_LB_TITLE_HINT_2"), QObject::tr("NIM_MICRO_SETTING_LB_TITLE_HINT_3"),
       QObject::tr("NIM_MICRO_SETTING_LB_TITLE_HINT_4"), QObject::tr("NIM_MICRO_SETTING_LB_TITLE_HINT_5")},
      QObject::tr("NIM_MICRO_SETTING_BTN_RELOAD"));
  frame_.AddService(QObject::tr("NIM_MICRO_SETTING_LB_SERVICE"));
}

// setValue signals only a real change: from 80 the backend gets the start volume ahead of
// RestartTest, while a slider already standing there sends nothing.
void NimMicroSettingFormEx::Restart(bool toast) {
  slider_volume_->setValue(kStartVolume);
  micro_backend_->RestartTest();
  audio_backend_->RestartTest(toast);
}

void NimMicroSettingFormEx::StartTest() { Restart(false); }

// The speaker list's toast tells about the reload; the microphone's has none.
void NimMicroSettingFormEx::SlotOnReloadMicroDevices() { Restart(true); }

// Goes straight to the detector the backends share; without a detector this does nothing.
void NimMicroSettingFormEx::StopTest() {
  if (detector_ != nullptr) {
    detector_->StopMicroTest();
  }
}

void NimMicroSettingFormEx::SlotShowMicroDevices(QStringList names, int index) {
  ShowDeviceNames(combo_micro_, names, index, QObject::tr("NIM_MICRO_SETTING_CHECKED_MICRO_FAIL"));
}

// A speaker list without a chosen entry keeps no current entry.
void NimMicroSettingFormEx::SlotShowAudioDevices(QStringList names, int index) {
  ShowDeviceNames(combo_speaker_, names, index,
                  QObject::tr("NIM_MICRO_SETTING_CHECKED_SPEAKER_FAIL"), true);
}

// QProgressBar ignores values outside its range rather than clamping them, so a level above the
// maximum leaves the old reading in place.
void NimMicroSettingFormEx::SlotSetMicroWeave(int level) { pro_voice_->setValue(level); }
