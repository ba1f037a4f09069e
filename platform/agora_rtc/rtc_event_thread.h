#pragma once

#include <functional>

#include "platform/agora_rtc/i_rtc_engine_event_handler.h"

namespace agora {
namespace rtc {

// The engine's event thread: events reach the installed handler there, one at a
// time, in posting order. Thread-safe.
class RtcEventThread {
public:
  using Event = std::function<void(IRtcEngineEventHandler& handler)>;

  // Events go to this handler from now on; null drops them. Returns once no
  // event is running on the old one, so its owner may delete it.
  static void SetHandler(IRtcEngineEventHandler* handler);
  static void Post(Event event);
  // True once every event posted before the call has run.
  static bool Flush(int timeout_ms);
};

}  // namespace rtc
}  // namespace agora
