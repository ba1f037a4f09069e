/*
 * Reads the screen size on the application's thread; other threads queue the read there and wait
 * on a future.
 */
#include "foundation/widgets/primary_screen_size.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <chrono>
#include <future>
#include <memory>

namespace {

constexpr auto kScreenQueryTimeout = std::chrono::seconds(1);

QSize ReadPrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size() : QSize();
}

}  // namespace

QSize PrimaryScreenSize() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    return {};
  }
  // Waiting here on the application's own thread would block the loop that has to run the queued
  // read.
  if (QThread::currentThread() == app->thread()) {
    return ReadPrimaryScreenSize();
  }
  auto promise = std::make_shared<std::promise<QSize>>();
  std::future<QSize> future = promise->get_future();
  // The closure shares the promise, so a read that runs after the timeout still has one to set.
  QMetaObject::invokeMethod(
      app, [promise] { promise->set_value(ReadPrimaryScreenSize()); }, Qt::QueuedConnection);
  if (future.wait_for(kScreenQueryTimeout) != std::future_status::ready) {
    return {};
  }
  return future.get();
}
