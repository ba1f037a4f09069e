#pragma once

#include "platform/agora_rtc/rtc_engine_types.h"

namespace agora {
namespace rtc {

// Sends the test pattern to every bound canvas at a steady frame rate, on the
// GUI thread of the application (no application, no video). A remote uid's
// canvas gets its pattern only while that party is in the room, as its video
// reaches nobody before it joins or after it leaves. Thread-safe.
class RtcVideoPump {
public:
  // Binds the view to the uid's video; a canvas without a view unbinds the uid.
  static void Bind(const VideoCanvas& canvas, bool local);
  static void UnbindAll();
  static int BoundCount();
  // The room's other parties: one joined or left; all gone with the own leave.
  static void SetPresent(uid_t uid, bool present);
  static void ClearPresent();
};

}  // namespace rtc
}  // namespace agora
