/*
 * Joins the microphone tab's widgets to an AgoraMicroBackend, which does the device work. Choices
 * in the list and slider moves go to the back end; device names and the voice level come back as
 * signals and are shown here. Starting and reloading both put the slider at its maximum and
 * restart the back end's test, while stopping goes straight to the detector.
 */
#include "settings/ui/agora_micro_setting_form_ex.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include "settings/agora_micro_backend.h"
#include "settings/base_device_detect.h"
#include "settings/ui/device_widgets.h"

AgoraMicroSettingFormEx::AgoraMicroSettingFormEx(BaseDeviceDetect* detector, QWidget* parent)
    : QWidget(parent), detector_(detector), frame_(this) {
  // A Qt child of this form, so it is deleted with the form and needs no delete here.
  backend_ = new AgoraMicroBackend(detector, this);
  // The connections below use the widgets' pointers, which are null until this has run.
  BuildForm();
  // Set before the connection: the back end keeps its own volume until the
  // slider really moves.
  slider_volume_->setValue(slider_volume_->maximum());
  connect(backend_, &AgoraMicroBackend::SignalAllDevices, this,
          &AgoraMicroSettingFormEx::SlotShowDevices);
  connect(combo_micro_, qOverload<int>(&QComboBox::currentIndexChanged), backend_,
          &AgoraMicroBackend::SlotOnComboMicroIndexChanged);
  connect(slider_volume_, &QSlider::valueChanged, backend_,
          &AgoraMicroBackend::SlotSetMicroVolume);
  connect(frame_.ReloadButton(), &QPushButton::clicked, this,
          &AgoraMicroSettingFormEx::SlotOnReloadMicroDevices);
  connect(backend_, &AgoraMicroBackend::SignalChangeMicroVolume, this,
          &AgoraMicroSettingFormEx::SlotSetMicroWeave);
  connect(frame_.OkButton(), &QPushButton::clicked, this,
          &AgoraMicroSettingFormEx::SignalCloseWindow);
}

AgoraMicroSettingFormEx::~AgoraMicroSettingFormEx() = default;

void AgoraMicroSettingFormEx::BuildForm() {
  combo_micro_ = MakeDeviceCombo(this, true);
  slider_volume_ = MakeVolumeSlider(this, true);
  pro_voice_ = MakeLevelBar(this, kLevelMaximum);
  frame_.AddGroup(QObject::tr("AGORA_MICRO_LB_TITLE_MICRO"), combo_micro_);
  frame_.AddGroup(QObject::tr("AGORA_MICRO_LB_TITLE_VOLUME"), slider_volume_);
  frame_.AddGroup(QObject::tr("AGORA_MICRO_LB_TITLE_VOICE"), pro_voice_);
  frame_.AddOkButton();
  frame_.AddHints({QObject::tr("COMMON_HINT:"), QObject::tr("AGORA_MICRO_LB_HINT_1"),
                   QObject::tr("AGORA_MICRO_LB_HINT_2"), QObject::tr("AGORA_MICRO_LB_HINT_3"),
                   QObject::tr("AGORA_MICRO_LB_HINT_4"), QObject::tr("AGORA_MICRO_LB_HINT_5")},
                  QObject::tr("AGORA_MICRO_BTN_RELOAD"));
  frame_.AddService(QObject::tr("AGORA_MICRO_LB_SERVICE"));
}

void AgoraMicroSettingFormEx::StartTest() {
  // By now the slider is connected, so raising it from a lower value also sends the maximum to the
  // back end. At the maximum already, QSlider emits nothing and the back end hears only the
  // restart.
  slider_volume_->setValue(slider_volume_->maximum());
  backend_->RestartTest(false);
}

void AgoraMicroSettingFormEx::SlotOnReloadMicroDevices() {
  slider_volume_->setValue(slider_volume_->maximum());
  // The true flag marks a reload the user asked for; StartTest passes false.
  backend_->RestartTest(true);
}

void AgoraMicroSettingFormEx::StopTest() { StopMicroTestOnly(); }

void AgoraMicroSettingFormEx::StopMicroTestOnly() {
  // The detector may be null, in which case there is no test to end.
  if (detector_ != nullptr) {
    detector_->StopMicroTest();
  }
}

void AgoraMicroSettingFormEx::SlotShowDevices(QStringList names, int index) {
  ShowDeviceNames(combo_micro_, names, index, QObject::tr("AGORA_MICRO_CHECK_FAIL"));
}

// QProgressBar ignores a value outside its range, so a level above the maximum leaves the bar
// where it was.
void AgoraMicroSettingFormEx::SlotSetMicroWeave(int level) { pro_voice_->setValue(level); }
