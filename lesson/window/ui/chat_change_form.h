#pragma once

#include "lesson/board/ui/lesson_pop_up_menu.h"
#include "platform/nbase/weak_callback.h"

class QSlider;

// The lesson's volume pop-up: one slider for the speaker (target 0) or the
// microphone (target 1). Every movement applies at once.
class ChatChangeForm : public LessonPopUpMenu, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 126;
  static constexpr int kHeight = 50;

  ChatChangeForm(int target, QWidget* parent);

  int Target() const { return target_; }
  QSlider* Slider() const { return slider_; }

public slots:
  void SlotSetVolume(int position);

private:
  int target_;
  QSlider* slider_ = nullptr;
};
