/*
 * Makes the label a native window before registering it, then turns each frame event it receives
 * into its pixmap, at its current size.
 */
#include "classroom/ui/chat/channel_video_label.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>

#include "platform/video_views/video_view_registration.h"
#include "rtc/channel/channel_video_frame.h"

ChannelVideoLabel::ChannelVideoLabel(QWidget* parent) : QLabel(parent) {
  winId();
  // internalWinId reports the present handle without creating one, unlike winId.
  registration_ = std::make_unique<VideoViewRegistration>(this, [this] { return internalWinId(); });
}

ChannelVideoLabel::~ChannelVideoLabel() = default;

int64_t ChannelVideoLabel::VideoWinId() { return static_cast<int64_t>(winId()); }

bool ChannelVideoLabel::event(QEvent* event) {
  QImage frame;
  if (TakeChannelVideoFrame(event, &frame)) {
    setPixmap(QPixmap::fromImage(FillVideoFrame(frame, size())));
    return true;
  }
  return QLabel::event(event);
}
