/*
 * Passes window messages through Qt's event system under one event type registered on first use.
 */
#include "platform/os/window_message.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

WindowMessageEvent::WindowMessageEvent(int message, qintptr wparam, qintptr lparam)
    : QEvent(EventType()), message_(message), wparam_(wparam), lparam_(lparam) {}

QEvent::Type WindowMessageEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool SendWindowMessage(quintptr window, int message, qintptr wparam, qintptr lparam) {
  if (window == 0) {
    return false;
  }
  // A widget's native window hands custom events on to its widget.
  for (QWindow* candidate : QGuiApplication::allWindows()) {
    // winId() would create a native window where none exists, so handle() is checked first.
    if (candidate->handle() != nullptr && static_cast<quintptr>(candidate->winId()) == window) {
      // May live on the stack: sendEvent returns after delivery and takes no ownership.
      WindowMessageEvent event(message, wparam, lparam);
      QCoreApplication::sendEvent(candidate, &event);
      return true;
    }
  }
  return false;
}
