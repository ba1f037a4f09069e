#include "platform/agora_rtc/rtc_event_thread.h"

#include <mutex>
#include <utility>

#include "platform/hub_link/callback_thread.h"

namespace agora {
namespace rtc {
namespace {

struct EventLoop {
  // Held while an event runs, so that a handler is never swapped out under it.
  std::mutex dispatch_mutex;
  IRtcEngineEventHandler* handler = nullptr;
  // Last: at exit it runs what is queued while the handler above still exists.
  hub::CallbackThread thread{hub::CallbackThread::AtStop::kRunQueued};
};

EventLoop& Loop() {
  static EventLoop loop;
  return loop;
}

void Deliver(const RtcEventThread::Event& event) {
  EventLoop& loop = Loop();
  std::lock_guard<std::mutex> dispatch(loop.dispatch_mutex);
  if (loop.handler != nullptr) {
    event(*loop.handler);
  }
}

}  // namespace

void RtcEventThread::SetHandler(IRtcEngineEventHandler* handler) {
  EventLoop& loop = Loop();
  std::lock_guard<std::mutex> dispatch(loop.dispatch_mutex);
  loop.handler = handler;
}

void RtcEventThread::Post(Event event) {
  Loop().thread.Post([event = std::move(event)] { Deliver(event); });
}

bool RtcEventThread::Flush(int timeout_ms) { return Loop().thread.Flush(timeout_ms); }

}  // namespace rtc
}  // namespace agora
