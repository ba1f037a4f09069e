#include "rtc/channel/channel_video_frame.h"

#include <QImage>

#include "platform/agora_rtc/rtc_video_frame_event.h"

bool TakeChannelVideoFrame(const QEvent* event, QImage* image) {
  if (event->type() != agora::rtc::VideoFrameEvent::EventType()) {
    return false;
  }
  *image = static_cast<const agora::rtc::VideoFrameEvent*>(event)->Image();
  return true;
}
