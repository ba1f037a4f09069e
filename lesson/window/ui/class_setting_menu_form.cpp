/*
 * Builds a small pop-up with a device check button and two volume sliders, and turns what the user
 * does there into action and value pairs for a single callback. Sliders work in their own
 * positions, while the constructor and the callback use percent, so values are converted on the
 * way in and on the way out. Nothing is applied here, and without a callback the events are
 * dropped.
 */
#include "lesson/window/ui/class_setting_menu_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "lesson/window/ui/volume_scale.h"

namespace {

// An icon beside a volume slider that starts at the percent.
QSlider* AddVolumeRow(QVBoxLayout* column, const char* icon_name, int percent) {
  // The row, icon and slider start without a parent; they get one when the row joins the column,
  // which already belongs to the frame.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  auto* icon = new QLabel;
  icon->setObjectName(icon_name);
  icon->setFixedSize(17, 17);
  row->addWidget(icon);
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName("slider_class_volume");
  slider->setFixedSize(55, 16);
  // The range comes before the value, because QSlider clamps a value to the range it has at that
  // moment.
  slider->setRange(0, kVolumeSliderMax);
  slider->setValue(VolumePercentToSlider(percent));
  row->addWidget(slider);
  column->addLayout(row);
  return slider;
}

}  // namespace

ClassSettingMenuForm::ClassSettingMenuForm(int speaker_volume, int mic_volume, QWidget* parent)
    : LessonPopUpMenu(parent) {
  setFixedSize(kWidth, kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_class_setting_scan");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(12, 10, 12, 14);

  detect_button_ = new QToolButton;
  detect_button_->setObjectName("tbtn_class_detect");
  detect_button_->setText(QStringLiteral("设备检测"));
  detect_button_->setFixedSize(75, 18);
  detect_button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  detect_button_->setCursor(Qt::PointingHandCursor);
  column->addWidget(detect_button_);
  speaker_slider_ = AddVolumeRow(column, "lb_class_audio", speaker_volume);
  mic_slider_ = AddVolumeRow(column, "lb_class_mic", mic_volume);

  // Connected after the sliders have their starting values, so building the menu reports nothing.
  connect(speaker_slider_, &QSlider::valueChanged, this,
          &ClassSettingMenuForm::SlotSetaAudioVolume);
  connect(mic_slider_, &QSlider::valueChanged, this, &ClassSettingMenuForm::SlotSetaMicVolume);
  connect(detect_button_, &QToolButton::clicked, this, &ClassSettingMenuForm::SlotOpenDetectForm);
}

void ClassSettingMenuForm::SetMenuCallback(MenuCallback callback) {
  menu_callback_ = std::move(callback);
}

void ClassSettingMenuForm::SlotSetaAudioVolume(int position) {
  Report(kSettingSpeakerVolume, VolumeSliderToPercent(position));
}

void ClassSettingMenuForm::SlotSetaMicVolume(int position) {
  Report(kSettingMicVolume, VolumeSliderToPercent(position));
}

void ClassSettingMenuForm::SlotOpenDetectForm() {
  // The owner is told before the menu hides, so its callback runs while the menu is still up.
  Report(kSettingDeviceDetect, 0);
  ClearMouseInside();
  hide();
}

void ClassSettingMenuForm::Report(int action, int value) {
  // Calling an empty std::function throws, so a menu without a callback has to stop here.
  if (menu_callback_) {
    menu_callback_(action, value);
  }
}
