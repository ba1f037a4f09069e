/*
 * Builds a fixed-size pop-up around one horizontal slider and passes slider movements, converted
 * to a percentage, to the lesson window for the target given at construction.
 */
#include "lesson/window/ui/chat_change_form.h"

#include <QFrame>
#include <QSlider>
#include <QVBoxLayout>

#include "lesson/window/ui/class_online_window_interface.h"
#include "lesson/window/ui/volume_scale.h"

ChatChangeForm::ChatChangeForm(int target, QWidget* parent)
    : LessonPopUpMenu(parent), target_(target) {
  setFixedSize(kWidth, kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("wid_class_voice_change");
  outer->addWidget(frame);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(8, 8, 8, 10);
  slider_ = new QSlider(Qt::Horizontal, frame);
  slider_->setObjectName("slider_class_volume_2");
  slider_->setFixedSize(98, 20);
  slider_->setRange(0, kVolumeSliderMax);
  // The start position is shown, not sent.
  slider_->setValue(kVolumeSliderMax);
  inner->addWidget(slider_);
  // Connected after the start value is set, so building the pop-up does not change the volume.
  connect(slider_, &QSlider::valueChanged, this, &ChatChangeForm::SlotSetVolume);
}

void ChatChangeForm::SlotSetVolume(int position) {
  // With no lesson window open the movement is dropped, and the slider keeps its new position.
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->SetVolume(target_, VolumeSliderToPercent(position));
  }
}
