#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// Runs the event loop until the condition holds; false once the deadline passed.
inline bool WaitUntil(const std::function<bool()>& done, int deadline_ms) {
  QDeadlineTimer deadline(deadline_ms);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}
