#pragma once

#include <functional>

namespace hub {
class HubLink;
}

namespace agora_sdk_win {

// The SDK's own thread: callbacks run there one at a time, in posting order. It
// also serves the hub link, so that frames reach it with no hand-off on the way.
// Thread-safe; the thread starts on first use.
class SignalCallbackThread {
public:
  static void Post(std::function<void()> task);
  // True once every task posted before the call has run.
  static bool Flush(int timeout_ms);
  // The link opened with OpenServed and WakeForLink as its owner's wake-up; see
  // hub::CallbackThread::Serve and Unserve.
  static void Serve(hub::HubLink* link);
  static void Unserve(hub::HubLink* link);
  static void WakeForLink();
};

}  // namespace agora_sdk_win
