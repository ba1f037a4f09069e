#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "lesson/window/lesson_window_ports.h"

// Records what the bar asks of the pen, and the page it last aimed the pen at.
class FakePen : public LessonPenDevice {
public:
  int Connect2Pen(quintptr window, QWidget* target) override {
    calls.push_back("connect " + std::to_string(window) + (target ? " board" : " none"));
    last_target = target;
    return connects;
  }
  void SetTarget(quintptr window, QWidget* target) override {
    calls.push_back("target " + std::to_string(window) + (target ? " board" : " none"));
    last_target = target;
  }
  void HandlerEvent(bool drawing_on) override {
    calls.push_back(drawing_on ? "event on" : "event off");
  }
  void SetFocus(bool focus) override { calls.push_back(focus ? "focus" : "blur"); }

  int connects = 1;
  std::vector<std::string> calls;
  QWidget* last_target = nullptr;
};
