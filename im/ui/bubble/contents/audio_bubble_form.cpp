/*
 * Shows a voice message as an icon with its length in seconds and animates the icon during
 * playback. A left click hands the message to ChatController and starts the tick timer; each tick
 * shows a frame and restarts the timer until the counted ticks cover duration_ms. The observer
 * registered with the controller can end the animation sooner.
 */
#include "im/ui/bubble/contents/audio_bubble_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "im/model/chat_controller.h"
#include "im/ui/bubble/contents/bubble_look.h"
#include "ui_kit/delay_timer.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kWidth = 88;
constexpr int kHeight = 50;
constexpr int kPadding = 12;
constexpr int kIconWidth = 14;
constexpr int kIconHeight = 22;
constexpr int kSecondsHeight = 18;
constexpr int kFrames = 3;

// Entry 0 is also the icon at rest, shown on creation and after each stop.
constexpr const char* kOwnFrames[kFrames] = {"lb_message_voice_pressed", "lb_message_voice_normal",
                                             "lb_message_voice_hover"};
constexpr const char* kPeerFrames[kFrames] = {
    "lb_message_voice_2_pressed", "lb_message_voice_2_normal", "lb_message_voice_2_hover"};

}  // namespace

AudioBubbleForm::AudioBubbleForm(const AudioBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info), own_(info.GetDirection() == kBubbleOwn) {
  MakeFrameless(this);
  setObjectName(QStringLiteral("AudioBubbleFormUI"));
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  auto* left = new QLabel(this);
  auto* right = new QLabel(this);
  layout->addWidget(left);
  layout->addStretch();
  layout->addWidget(right);
  // The icon sits on the bubble's outer side: left for own messages.
  icon_label_ = own_ ? left : right;
  seconds_label_ = own_ ? right : left;

  SetObjectNameAndRefresh(this, BubbleObjectName(info_.GetDirection()));
  setFixedSize(kWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
  icon_label_->setFixedSize(kIconWidth, kIconHeight);
  ShowFrame(0);
  seconds_label_->setText(QString::number(info_.duration_seconds) + QLatin1Char('"'));
  seconds_label_->setFixedHeight(kSecondsHeight);

  SetTickTimer(std::make_unique<QtDelayTimer>());
  play_observer_ = ChatController::GetInstance()->RegisterAudioPlayObserver(
      ToWeakCallback([this] { StopPlayAnimation(); }));
}

AudioBubbleForm::~AudioBubbleForm() {
  // The registration returned this callable; running it ends the observation before the widget
  // goes.
  if (play_observer_) {
    play_observer_();
  }
}

void AudioBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

void AudioBubbleForm::SetTickTimer(std::unique_ptr<DelayTimer> timer) {
  // The handler belongs to the timer, so it is set again on each replacement. A new timer is not
  // started here, so swapping during an animation would halt it.
  tick_timer_ = std::move(timer);
  tick_timer_->SetTimeout([this] { NextAnimationFrame(); });
}

void AudioBubbleForm::ShowFrame(int frame) {
  SetObjectNameAndRefresh(icon_label_, QString::fromLatin1(FrameName(frame).c_str()));
}

void AudioBubbleForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  // Playing stops every animation, this bubble's own included; then this one starts.
  ChatController::GetInstance()->PlayAudioMessage(info_);
  playing_ = true;
  frame_count_ = 0;
  tick_timer_->Start(kTickMs);
}

void AudioBubbleForm::paintEvent(QPaintEvent*) { PaintStyledBackground(this); }

// Ticks run on the GUI thread: the frame count and the icon are the widget's own.
void AudioBubbleForm::NextAnimationFrame() {
  // Ignores a tick that arrives after the animation was stopped.
  if (!playing_) {
    return;
  }
  // The count wraps over the three frames: 0, 1, 2, then 0 again.
  ShowFrame(frame_count_ % kFrames);
  ++frame_count_;
  // Checked after counting the tick, so a sound 2.5 ticks long ends on the third. The 64-bit
  // product keeps long sounds from overflowing.
  if (static_cast<int64_t>(frame_count_) * kTickMs >= info_.duration_ms) {
    StopPlayAnimation();
  } else {
    tick_timer_->Start(kTickMs);
  }
}

void AudioBubbleForm::StopPlayAnimation() {
  // A bubble that is not playing leaves its timer and icon alone when the controller's observer
  // runs.
  if (!playing_) {
    return;
  }
  playing_ = false;
  tick_timer_->Stop();
  ShowFrame(0);
}

std::string AudioBubbleForm::FrameName(int frame) const {
  // The index is not checked: frame must be 0 to 2, which ShowFrame's callers keep by passing 0 or
  // a remainder of kFrames.
  return (own_ ? kOwnFrames : kPeerFrames)[frame];
}
