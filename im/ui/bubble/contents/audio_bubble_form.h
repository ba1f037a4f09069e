#pragma once

#include <memory>
#include <string>

#include "foundation/observer_list.h"
#include "im/model/audio_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"
#include "platform/nbase/weak_callback.h"

class DelayTimer;
class QLabel;

// A voice message: a loudspeaker icon and the length in seconds. A left click
// plays it and animates the icon for the message's length; starting any voice
// message stops the others' animation.
class AudioBubbleForm : public BaseBubbleForm, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kTickMs = 300;

  explicit AudioBubbleForm(const AudioBubbleInfo& info, QWidget* parent = nullptr);
  ~AudioBubbleForm() override;

  void SetSendState(int state) override;
  // Where the animation ticks come from; a repeating GUI-thread timer by default.
  void SetTickTimer(std::unique_ptr<DelayTimer> timer);

  bool IsPlaying() const { return playing_; }
  QLabel* IconLabel() const { return icon_label_; }
  QLabel* SecondsLabel() const { return seconds_label_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void NextAnimationFrame();
  void ShowFrame(int frame);
  void StopPlayAnimation();
  std::string FrameName(int frame) const;

  AudioBubbleInfo info_;
  QLabel* icon_label_ = nullptr;
  QLabel* seconds_label_ = nullptr;
  bool own_ = false;
  bool playing_ = false;
  int frame_count_ = 0;
  std::unique_ptr<DelayTimer> tick_timer_;
  ObserverRemover play_observer_;
};
