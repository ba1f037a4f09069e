#pragma once

#include "platform/agora_rtc/rtc_engine_types.h"

namespace agora {
namespace rtc {

// Sends the test pattern to every bound canvas at a steady frame rate, on the
// GUI thread of the application (no application, no video). Thread-safe.
class RtcVideoPump {
public:
  // Binds the view to the uid's video; a canvas without a view unbinds the uid.
  static void Bind(const VideoCanvas& canvas, bool local);
  static void UnbindAll();
  static int BoundCount();
};

}  // namespace rtc
}  // namespace agora
