#include "platform/agora_signal/signal_callback_thread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

#include "platform/hub_link/hub_link.h"

namespace agora_sdk_win {
namespace {

class CallbackLoop {
public:
  CallbackLoop() {
    thread_.setObjectName("agora_signal callbacks");
    // Callbacks send frames (a reconnect logs in and rejoins from here). A Qt
    // thread is not joined: its wait ends before the thread does, so it releases
    // what sending left on it itself, on the way out.
    QObject::connect(&thread_, &QThread::finished, [] { hub::HubLink::ReleaseSenderThread(); });
    context_.moveToThread(&thread_);
    thread_.start();
  }
  ~CallbackLoop() {
    thread_.quit();
    thread_.wait();
  }

  void Post(std::function<void()> task) {
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
  }

private:
  QThread thread_;
  QObject context_;
};

CallbackLoop& Loop() {
  static CallbackLoop loop;
  return loop;
}

}  // namespace

void SignalCallbackThread::Post(std::function<void()> task) { Loop().Post(std::move(task)); }

bool SignalCallbackThread::Flush(int timeout_ms) {
  auto done = std::make_shared<std::promise<void>>();
  Loop().Post([done] { done->set_value(); });
  return done->get_future().wait_for(std::chrono::milliseconds(timeout_ms)) ==
         std::future_status::ready;
}

}  // namespace agora_sdk_win
