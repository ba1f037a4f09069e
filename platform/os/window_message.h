#pragma once

#include <QEvent>
#include <QtGlobal>

// A window message for a native window, as a custom event: the receiving
// widget sees it in its event handler.
class WindowMessageEvent : public QEvent {
public:
  WindowMessageEvent(int message, qintptr wparam, qintptr lparam);

  static QEvent::Type EventType();

  int Message() const { return message_; }
  qintptr WParam() const { return wparam_; }
  qintptr LParam() const { return lparam_; }

private:
  int message_;
  qintptr wparam_;
  qintptr lparam_;
};

// Delivers the message synchronously to the window with that native id; false
// when no window of the program has it.
bool SendWindowMessage(quintptr window, int message, qintptr wparam, qintptr lparam);
