#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>

// Wraps a callback that a task thread calls so that it runs later on the GUI
// thread instead: a widget's weak guard is then checked on the thread that
// deletes the widget, never racing it.
template <typename... Args>
std::function<void(Args...)> QueuedOnGui(std::function<void(Args...)> call) {
  if (!call) {
    return call;
  }
  return [call](Args... args) {
    QMetaObject::invokeMethod(
        qApp, [call, args...] { call(args...); }, Qt::QueuedConnection);
  };
}
