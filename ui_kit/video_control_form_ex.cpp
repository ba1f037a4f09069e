/*
 * Lays out the buttons, slider and times, and passes user input to two callbacks. A button click
 * goes through one shared slot to the action callback; a slider press suspends following_, and the
 * release restores it and calls the seek callback. The setters run the other way and trigger
 * neither callback, so the owner can push playback progress in without causing a seek. The play
 * state changes only through SetPlaying and SetPaused, not by the click itself.
 */
#include "ui_kit/video_control_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_kit/clock_text.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/u_slider.h"

namespace {

// Disabled until a video is open.
QPushButton* MakeSquareButton(QWidget* parent, const char* name, int side) {
  QPushButton* button = MakeButton(name, parent, QSize(side, side));
  button->setEnabled(false);
  return button;
}

}  // namespace

VideoControlFormEx::VideoControlFormEx(ActionCallback action, SeekCallback seek, QWidget* parent)
    : QWidget(parent),
      btn_pre_(MakeSquareButton(this, "btn_video_pre_500", 52)),
      btn_play_(MakeSquareButton(this, "btn_video_play_500", 60)),
      btn_next_(MakeSquareButton(this, "btn_video_next_500", 52)),
      lb_begin_(MakeLabel("lb_text_28", this, QSize(80, 15))),
      lb_end_(MakeLabel("lb_text_28", this, QSize(80, 15))),
      slider_(new USlider(this)),
      action_(std::move(action)),
      seek_(std::move(seek)) {
  SetObjectNameAndRefresh(this, QStringLiteral("wid_F2F2F2_500"));
  SetCurrentTime(0);
  SetTotalTime(0);
  slider_->setOrientation(Qt::Horizontal);
  slider_->setEnabled(false);
  SetObjectNameAndRefresh(slider_, QStringLiteral("slider_video_volume"));

  auto* layout_button = new QHBoxLayout();
  layout_button->setSpacing(0);
  layout_button->setContentsMargins(11, 0, 0, 0);
  layout_button->addWidget(btn_pre_);
  layout_button->addWidget(btn_play_);
  layout_button->addWidget(btn_next_);

  auto* layout_slider = new QHBoxLayout();
  layout_slider->setSpacing(0);
  layout_slider->setContentsMargins(0, 8, 0, 0);
  layout_slider->addWidget(slider_);
  auto* layout_time = new QHBoxLayout();
  layout_time->setContentsMargins(0, 0, 3, 30);
  layout_time->addWidget(lb_begin_);
  // Pushes the current time to the left end and the total to the right.
  layout_time->addStretch();
  layout_time->addWidget(lb_end_);
  auto* layout_left = new QVBoxLayout();
  layout_left->setSpacing(0);
  layout_left->setContentsMargins(27, 0, 18, 1);
  // This stretch and its twin below the times keep the slider and times centred vertically.
  layout_left->addStretch();
  layout_left->addLayout(layout_slider);
  layout_left->addLayout(layout_time);
  layout_left->addStretch();

  auto* layout_main = new QHBoxLayout(this);
  layout_main->setSpacing(0);
  layout_main->setContentsMargins(0, 0, 0, 0);
  layout_main->addLayout(layout_button);
  layout_main->addLayout(layout_left);

  connect(btn_pre_, &QPushButton::clicked, this, &VideoControlFormEx::SlotDealPlaySignals);
  connect(btn_play_, &QPushButton::clicked, this, &VideoControlFormEx::SlotDealPlaySignals);
  connect(btn_next_, &QPushButton::clicked, this, &VideoControlFormEx::SlotDealPlaySignals);
  // Only the release seeks; sliderIsMoved is left unconnected, so dragging moves the handle
  // without calling the seek callback.
  connect(slider_, &USlider::valueChangedByMouse, this,
          &VideoControlFormEx::SlotSliderValueChanged);
  connect(slider_, &USlider::sliderIsPressed, this, &VideoControlFormEx::SlotSliderIsPressed);
}

QString VideoControlFormEx::FormatTime(int64_t seconds) {
  return FormatClockText(seconds, QStringLiteral(" :  "));
}

void VideoControlFormEx::SetCurrentTime(int64_t seconds) {
  lb_begin_->setText(FormatTime(seconds));
}

void VideoControlFormEx::SetTotalTime(int64_t seconds) { lb_end_->setText(FormatTime(seconds)); }

// Sets the flag that makes the next click ask for a pause, and the object name whose style rules
// give the button its matching look; SetPaused undoes both.
void VideoControlFormEx::SetPlaying() {
  playing_ = true;
  SetObjectNameAndRefresh(btn_play_, QStringLiteral("btn_video_pause_500"));
}

void VideoControlFormEx::SetPaused() {
  playing_ = false;
  SetObjectNameAndRefresh(btn_play_, QStringLiteral("btn_video_play_500"));
}

void VideoControlFormEx::SetSliderValue(int value) { slider_->setValue(value); }

// Has to precede a larger value, because QSlider clamps to its range: 300 set under a maximum of
// 99 stays at 99 even if the maximum grows later.
void VideoControlFormEx::SetSliderMaximum(int maximum) { slider_->setMaximum(maximum); }

void VideoControlFormEx::SetSliderEnabled(bool enabled) { slider_->setEnabled(enabled); }

void VideoControlFormEx::SetPlayEnabled(bool enabled) { btn_play_->setEnabled(enabled); }

void VideoControlFormEx::SetPreviousEnabled(bool enabled) { btn_pre_->setEnabled(enabled); }

void VideoControlFormEx::SetNextEnabled(bool enabled) { btn_next_->setEnabled(enabled); }

// Clears position and times only; the slider's maximum, the enabled states and the play state stay
// as they were.
void VideoControlFormEx::Reset() {
  slider_->setValue(0);
  SetCurrentTime(0);
  SetTotalTime(0);
}

void VideoControlFormEx::SlotDealPlaySignals() {
  // Calling an empty std::function would throw, so a bar without a callback ignores its clicks.
  if (!action_) {
    return;
  }
  if (sender() == btn_next_) {
    action_(Action::kNext);
  } else if (sender() == btn_play_) {
    // The button asks for the opposite of the current state; playing_ turns only when the owner
    // answers with SetPlaying or SetPaused.
    action_(playing_ ? Action::kPause : Action::kPlay);
  } else if (sender() == btn_pre_) {
    action_(Action::kPrevious);
  }
}

void VideoControlFormEx::SlotSliderValueChanged(int value) {
  // Restored before the callback, so code run by the seek already sees the bar following playback.
  following_ = true;
  if (seek_) {
    seek_(value);
  }
}

void VideoControlFormEx::SlotSliderIsPressed() { following_ = false; }

void VideoControlFormEx::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Black at alpha 153 of 255, that is 60 percent opaque.
  painter.fillRect(rect(), QColor(0, 0, 0, 153));
}
