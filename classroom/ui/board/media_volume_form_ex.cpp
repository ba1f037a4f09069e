/*
 * Shows a slider in a frameless pop-up and hands each value it takes to a setter for one kind of
 * volume. The setter given at construction is used, or else one that needs the main classroom
 * window to be open. A value is remembered only once the setter accepts it. The pop-up takes the
 * focus when shown and hides when it loses it.
 */
#include "classroom/ui/board/media_volume_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

#include "classroom/classroom_volume.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "ui_kit/pop_up_focus.h"

namespace {

constexpr int kVolumeMax = 255;

// Returns false without touching the volume when the classroom window is not open, which tells
// SlotSetVolume not to record the value.
bool SetOpenWindowVolume(int kind, int volume) {
  if (MainClassroomFormEx::GetMainClassroomWindow() == nullptr) {
    return false;
  }
  if (kind == MediaVolumeFormEx::kSpeaker) {
    ClassroomVolume::SetSpeakerVolume(volume);
  } else {
    ClassroomVolume::SetMicVolume(volume);
  }
  return true;
}

}  // namespace

MediaVolumeFormEx::MediaVolumeFormEx(int kind, QWidget* parent, VolumeSetter setter)
    : QWidget(parent), kind_(kind), setter_(setter ? std::move(setter) : SetOpenWindowVolume) {
  setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::ClickFocus);
  setFixedSize(126, 50);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame;
  frame->setObjectName("fr_class_voice");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setSpacing(0);
  column->setContentsMargins(8, 6, 8, 12);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(7, 7, 7, 7);
  row->addStretch();
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName("slider_class_volume_2");
  slider_->setFixedSize(98, 20);
  slider_->setRange(0, kVolumeMax);
  slider_->setValue(kVolumeMax);
  // A click on the slider keeps the focus on the pop-up, so it stays open.
  slider_->setFocusProxy(this);
  row->addWidget(slider_);
  row->addStretch();
  column->addLayout(row);
  // Connected after the starting value is set, so building the pop-up does not change the real
  // volume.
  connect(slider_, &QSlider::valueChanged, this, &MediaVolumeFormEx::SlotSetVolume);
}

void MediaVolumeFormEx::SlotSetVolume(int volume) {
  if (kind_ != kMicrophone && kind_ != kSpeaker) {
    return;
  }
  // A refused value is not stored, so MicValue and SpeakerValue keep the last one accepted.
  if (!setter_(kind_, volume)) {
    return;
  }
  (kind_ == kSpeaker ? speaker_value_ : mic_value_) = volume;
}

void MediaVolumeFormEx::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  hide();
}

void MediaVolumeFormEx::showEvent(QShowEvent* event) {
  TakePopUpFocus(this);
  QWidget::showEvent(event);
}
