/*
 * Builds a video control bar and keeps it passive: clicks and slider moves go out through two
 * callbacks, and the owner sets the labels, icon and slider in return. The play button does not
 * switch itself; its shown state decides what the next click asks for. Pressing the slider clears
 * a released flag and a mouse change sets it again, so the owner can tell when not to move the
 * handle.
 */
#include "lesson/board/ui/class_video_control_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui_kit/clock_text.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/u_slider.h"
#include "ui_kit/widget_factory.h"

namespace {

const QString kTimeLabel = QStringLiteral("lb_text_28");

}  // namespace

ClassVideoControlFormEx::ClassVideoControlFormEx(PlayCallback play, SeekCallback seek,
                                                 QWidget* parent)
    : QWidget(parent),
      btn_play_(MakeButton(QStringLiteral("btn_video_play_500"), this, QSize(48, 48))),
      lb_begin_(MakeLabel(kTimeLabel, this, QSize(80, 15))),
      lb_end_(MakeLabel(kTimeLabel, this, QSize(80, 15))),
      slider_(new USlider(this)),
      play_(std::move(play)),
      seek_(std::move(seek)) {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("frame"));
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Raised);
  auto* row = new QHBoxLayout(frame);
  row->setSpacing(3);
  row->setContentsMargins(12, 0, 10, 0);
  // The widgets were created with this form as parent; adding them to the frame's layout makes
  // them children of the frame.
  row->addWidget(btn_play_);
  row->addWidget(lb_begin_);
  row->addWidget(MakeLabel(kTimeLabel, this, QSize(), QStringLiteral("/")));
  row->addWidget(lb_end_);
  auto* layout_slider = new QHBoxLayout();
  layout_slider->setSpacing(0);
  layout_slider->addWidget(slider_);
  row->addLayout(layout_slider);
  auto* layout_main = new QHBoxLayout(this);
  layout_main->setSpacing(0);
  layout_main->setContentsMargins(0, 0, 0, 0);
  layout_main->addWidget(frame);

  slider_->setOrientation(Qt::Horizontal);
  SetObjectNameAndRefresh(slider_, QStringLiteral("slider_video_volume"));
  // Slider and button start disabled, and the owner enables them when there is a video to control.
  slider_->setEnabled(false);
  btn_play_->setEnabled(false);
  SetBeginTime(0);
  SetEndTime(0);
  connect(btn_play_, &QPushButton::clicked, this, &ClassVideoControlFormEx::SlotDealPlaySignals);
  connect(slider_, &USlider::valueChangedByMouse, this,
          &ClassVideoControlFormEx::SlotSliderValueChanged);
  connect(slider_, &USlider::sliderIsPressed, this, &ClassVideoControlFormEx::SlotSliderIsPressed);
}

QString ClassVideoControlFormEx::FormatTime(int64_t seconds) {
  return FormatClockText(seconds, QStringLiteral(" : "));
}

void ClassVideoControlFormEx::ShowPlayButton() {
  // 0 means the play icon is shown, so the next click asks for play; 1 means pause.
  button_state_ = 0;
  // The object name selects the style sheet rule, and Qt does not restyle a widget on a name
  // change alone.
  SetObjectNameAndRefresh(btn_play_, QStringLiteral("btn_video_play_500"));
}

void ClassVideoControlFormEx::ShowPauseButton() {
  button_state_ = 1;
  SetObjectNameAndRefresh(btn_play_, QStringLiteral("btn_video_pause_500"));
}

void ClassVideoControlFormEx::SetBeginTime(int64_t seconds) {
  lb_begin_->setText(FormatTime(seconds));
}

void ClassVideoControlFormEx::SetEndTime(int64_t seconds) { lb_end_->setText(FormatTime(seconds)); }

void ClassVideoControlFormEx::SetPlayEnabled(bool enabled) { btn_play_->setEnabled(enabled); }

void ClassVideoControlFormEx::SetSliderEnabled(bool enabled) { slider_->setEnabled(enabled); }

void ClassVideoControlFormEx::SetSliderValue(int value) { slider_->setValue(value); }

void ClassVideoControlFormEx::SetSliderMaximum(int maximum) { slider_->setMaximum(maximum); }

void ClassVideoControlFormEx::SlotDealPlaySignals() {
  // sender() is null when the slot is called directly, so only a real signal from the button gets
  // through.
  if (sender() == btn_play_ && play_) {
    play_(button_state_ == 1 ? PlayButton::kPause : PlayButton::kPlay);
  }
}

void ClassVideoControlFormEx::SlotSliderIsPressed() { slider_released_ = false; }

void ClassVideoControlFormEx::SlotSliderValueChanged(int value) {
  // Set before the callback, so an owner that updates the slider while seeking already finds it
  // released.
  slider_released_ = true;
  if (seek_) {
    seek_(value);
  }
}

void ClassVideoControlFormEx::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Alpha 153 of 255 is a 60 percent black; the child widgets are painted on top of it.
  painter.fillRect(rect(), QColor(0, 0, 0, 153));
}
