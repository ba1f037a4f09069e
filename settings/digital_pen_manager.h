#pragma once

#include <QPointer>
#include <QWidget>
#include <QtGlobal>

#include <cstdint>

#include "lesson/window/lesson_window_ports.h"

// Connects the digital pen for one receiving window at a time and turns its
// pending packets into pen strokes on a drawing board; its other notifications
// reach the receiving window as window messages. GUI thread only.
class DigitalPenManager {
public:
  // Pen notifications sent to the receiving window.
  static constexpr int kPenDataMessage = LessonPenDevice::kPenDataMessage;
  static constexpr int kPenReconnectMessage = LessonPenDevice::kPenReconnectMessage;
  static constexpr int kPenStateMessage = LessonPenDevice::kPenGoneMessage;

  static DigitalPenManager* GetInstance();

  // Registers the window with the pen library (dropping the window before it),
  // opens the pen's port and remembers the target; true when the port is open.
  bool Connect2Pen(quintptr window, QWidget* target);
  // Only remembers the receiving window and the target.
  bool SetTarget(quintptr window, QWidget* target);
  // Drains the pending packets: points reach the target only while drawing;
  // false without a target.
  bool HandlerEvent(bool drawing);
  bool SetFocus(bool on);

  // Pen units to a target of that size: the region keeps the pen area's 6:7
  // shape and fills the target's height.
  static void MapPoint(int width, int height, int pen_x, int pen_y, int* x, int* y);

private:
  DigitalPenManager() = default;

  bool OpenPort();

  int receiver_ = -1;
  quintptr window_ = 0;
  QPointer<QWidget> target_;
};
