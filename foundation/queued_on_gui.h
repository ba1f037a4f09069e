#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>
#include <utility>

// Runs work later on the GUI thread, from any thread.
inline void PostToGui(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Wraps a callback that a task thread calls so that it runs later on the GUI
// thread instead: a widget's weak guard is then checked on the thread that
// deletes the widget, never racing it.
template <typename... Args>
std::function<void(Args...)> QueuedOnGui(std::function<void(Args...)> call) {
  if (!call) {
    return call;
  }
  return [call](Args... args) { PostToGui([call, args...] { call(args...); }); };
}
