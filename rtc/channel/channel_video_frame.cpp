/*
 * Takes the picture out of a posted frame event and fits a picture to a view, filling it.
 */
#include "rtc/channel/channel_video_frame.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include "platform/agora_rtc/rtc_video_frame_event.h"

bool TakeChannelVideoFrame(const QEvent* event, QImage* image) {
  if (event->type() != agora::rtc::VideoFrameEvent::EventType()) {
    return false;
  }
  *image = static_cast<const agora::rtc::VideoFrameEvent*>(event)->Image();
  return true;
}

QImage FillVideoFrame(const QImage& frame, const QSize& size) {
  const QImage filled =
      frame.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  // A 640x480 frame for a 320x180 view is scaled to 320x240, then loses 30 rows above and 30
  // below.
  const QRect centre((filled.width() - size.width()) / 2, (filled.height() - size.height()) / 2,
                     size.width(), size.height());
  return filled.copy(centre);
}
