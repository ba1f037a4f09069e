/*
 * Joins the speaker tab's widgets to an AudioBackend, which plays the test sound and selects the
 * device. A click on the play button swaps it for the animation and then asks the back end for the
 * sound; the back end's stop signal, StopTest and a change of speaker swap it back. The play
 * button and the animation label share one place in the row, and exactly one of them is meant to
 * show at a time.
 */
#include "settings/ui/audio_setting_form_ex.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "settings/audio_backend.h"
#include "ui_kit/delay_timer.h"
#include "settings/ui/device_widgets.h"
#include "ui_kit/widget_factory.h"

namespace {

constexpr char kPlayingPicture[] = "/res/images/device/play_24.gif";
const QSize kPlaySize(58, 48);

}  // namespace

AudioSettingFormEx::AudioSettingFormEx(BaseDeviceDetect* detector, QWidget* parent,
                                       std::unique_ptr<DelayTimer> stop_timer)
    : QWidget(parent), frame_(this) {
  // The form keeps no pointer to the detector: device work goes through the back end, which also
  // takes over the timer.
  backend_ = new AudioBackend(detector, this, std::move(stop_timer));
  BuildForm();
  // Set before the slider is connected, so the back end is not told of this first value.
  slider_volume_->setValue(kStartVolume);
  // Order matters: the picture replaces the button before the sound starts,
  // and a new speaker stops the sound before the back end selects it.
  connect(btn_play_, &QPushButton::clicked, this, &AudioSettingFormEx::SlotShowPlayImage);
  connect(backend_, &AudioBackend::SignalAllDevices, this, &AudioSettingFormEx::SlotShowDevices);
  connect(btn_play_, &QPushButton::clicked, this, &AudioSettingFormEx::SlotOnPlayMusic);
  connect(slider_volume_, &QSlider::valueChanged, backend_, &AudioBackend::SlotSetAudioVolume);
  connect(combo_speaker_, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &AudioSettingFormEx::SlotSwitchDevice);
  connect(combo_speaker_, qOverload<int>(&QComboBox::currentIndexChanged), backend_,
          &AudioBackend::SlotOnComboAudioIndexChanged);
  connect(frame_.ReloadButton(), &QPushButton::clicked, this,
          &AudioSettingFormEx::SlotOnReloadAudioDevices);
  connect(backend_, &AudioBackend::SignalStopPlayMusic, this, &AudioSettingFormEx::SlotOnStopMusic);
  connect(frame_.OkButton(), &QPushButton::clicked, this, &AudioSettingFormEx::SignalCloseWindow);
}

AudioSettingFormEx::~AudioSettingFormEx() = default;

void AudioSettingFormEx::BuildForm() {
  auto* play = new QWidget(this);
  auto* layout_play = new QHBoxLayout(play);
  layout_play->setContentsMargins(0, 0, 0, 0);
  btn_play_ = MakeButton("btn_device_play", play, kPlaySize);
  layout_play->addWidget(btn_play_);
  lb_playing_ = new QLabel(play);
  // The same size as the button, so the row does not shift when one replaces the other.
  lb_playing_->setFixedSize(kPlaySize);
  movie_ = new QMovie(QCoreApplication::applicationDirPath() + kPlayingPicture, QByteArray(), this);
  movie_->setScaledSize(kPlaySize);
  lb_playing_->setMovie(movie_);
  // Starts hidden, matching the state that SlotOnStopMusic restores.
  lb_playing_->hide();
  layout_play->addWidget(lb_playing_);
  layout_play->addStretch();

  combo_speaker_ = MakeDeviceCombo(this, true);
  slider_volume_ = MakeVolumeSlider(this, false);
  frame_.AddGroup(QObject::tr("AUDIO_LB_TITLE_AUDIO"), play);
  frame_.AddGroup(QObject::tr("AUDIO_LB_TITLE_SPEAKER"), combo_speaker_);
  frame_.AddGroup(QObject::tr("AUDIO_LB_TITLE_VOLUME"), slider_volume_);
  frame_.AddOkButton();
  frame_.AddHints({QObject::tr("AUDIO_LB_HINT_0"), QObject::tr("AUDIO_LB_HINT_1"),
                   QObject::tr("AUDIO_LB_HINT_2"), QObject::tr("AUDIO_LB_HINT_3"),
                   QObject::tr("AUDIO_LB_HINT_4"), QObject::tr("AUDIO_LB_HINT_5")},
                  QObject::tr("AUDIO_BTN_RELOAD"));
  frame_.AddService(QObject::tr("AUDIO_LB_SERVICE"));
}

void AudioSettingFormEx::StartTest() {
  // The slider is connected by now, so a change reaches the back end before the restart. If it
  // already stands at this value, QSlider emits nothing.
  slider_volume_->setValue(kStartVolume);
  backend_->RestartTest(false);
}

void AudioSettingFormEx::SlotOnReloadAudioDevices() {
  slider_volume_->setValue(kStartVolume);
  // The true flag tells a reload by the user from the plain start, which passes false.
  backend_->RestartTest(true);
}

void AudioSettingFormEx::StopTest() {
  // Stopping the back end ends the sound but the widgets are put back here directly, so the page
  // does not depend on a stop signal arriving.
  backend_->StopTest();
  SlotOnStopMusic();
}

void AudioSettingFormEx::SlotShowDevices(QStringList names, int index) {
  ShowDeviceNames(combo_speaker_, names, index, QObject::tr("AUDIO_CHECK_FAIL"));
}

void AudioSettingFormEx::SlotShowPlayImage() {
  btn_play_->hide();
  // The movie runs only while its label is shown; SlotOnStopMusic stops it again, so no frames are
  // decoded for a hidden label.
  movie_->start();
  lb_playing_->show();
}

// The window the page stands in: a native window of the page's own stopped the
// settings page's tab bar from repainting.
void AudioSettingFormEx::SlotOnPlayMusic() {
  backend_->PlayMusic(static_cast<int>(window()->winId()));
}

void AudioSettingFormEx::SlotOnStopMusic() {
  // Safe to repeat: showing a visible button, stopping a stopped movie and hiding a hidden label
  // change nothing, so several stop paths may call this in a row.
  btn_play_->show();
  movie_->stop();
  lb_playing_->hide();
}

void AudioSettingFormEx::SlotSwitchDevice(int /*index*/) {
  // Runs for any index change, including one made by code, and needs no check whether a sound is
  // playing.
  backend_->StopTest();
  SlotOnStopMusic();
}
