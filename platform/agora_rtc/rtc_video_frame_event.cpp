/*
 * Reserves one Qt event type on first use and returns that same value from then on.
 */
#include "platform/agora_rtc/rtc_video_frame_event.h"

namespace agora {
namespace rtc {

QEvent::Type VideoFrameEvent::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace rtc
}  // namespace agora
