#pragma once

#include <functional>

namespace agora_sdk_win {

// The SDK's own thread: callbacks run there one at a time, in posting order.
// Thread-safe; the thread starts on first use.
class SignalCallbackThread {
public:
  static void Post(std::function<void()> task);
  // True once every task posted before the call has run.
  static bool Flush(int timeout_ms);
};

}  // namespace agora_sdk_win
