#include "im/ui/bubble/contents/audio_bubble_form.h"

#include "ui_kit/delay_timer.h"

AudioBubbleForm::AudioBubbleForm(const AudioBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {}

AudioBubbleForm::~AudioBubbleForm() = default;

void AudioBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

void AudioBubbleForm::SetTickTimer(std::unique_ptr<DelayTimer> timer) {
  tick_timer_ = std::move(timer);
}

void AudioBubbleForm::SlotSetVoiceBg(std::string) {}

void AudioBubbleForm::mousePressEvent(QMouseEvent* event) {
  BaseBubbleForm::mousePressEvent(event);
}

void AudioBubbleForm::paintEvent(QPaintEvent* event) { BaseBubbleForm::paintEvent(event); }

void AudioBubbleForm::NextAnimationFrame() {}

void AudioBubbleForm::StopPlayAnimation() {}

std::string AudioBubbleForm::FrameName(int) const { return std::string(); }
