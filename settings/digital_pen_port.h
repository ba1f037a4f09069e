#pragma once

#include "lesson/window/lesson_window_ports.h"

// The lesson window's pen device over the process-wide pen manager.
class DigitalPenPort : public LessonPenDevice {
public:
  static DigitalPenPort* GetInstance();

  int Connect2Pen(quintptr window, QWidget* target) override;
  void SetTarget(quintptr window, QWidget* target) override;
  void HandlerEvent(bool drawing_on) override;
  void SetFocus(bool focus) override;
};
