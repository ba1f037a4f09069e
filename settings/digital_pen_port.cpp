/*
 * Adapts the pen manager to the interface that the lesson window expects. It keeps no state of its
 * own, so calls through it and direct calls to DigitalPenManager act on the same connection.
 */
#include "settings/digital_pen_port.h"

#include "settings/digital_pen_manager.h"

DigitalPenPort* DigitalPenPort::GetInstance() {
  static DigitalPenPort port;
  return &port;
}

int DigitalPenPort::Connect2Pen(quintptr window, QWidget* target) {
  // 1 means that the port is open, 0 that some step failed.
  return DigitalPenManager::GetInstance()->Connect2Pen(window, target) ? 1 : 0;
}

void DigitalPenPort::SetTarget(quintptr window, QWidget* target) {
  DigitalPenManager::GetInstance()->SetTarget(window, target);
}

void DigitalPenPort::HandlerEvent(bool drawing_on) {
  DigitalPenManager::GetInstance()->HandlerEvent(drawing_on);
}

void DigitalPenPort::SetFocus(bool focus) { DigitalPenManager::GetInstance()->SetFocus(focus); }
