#include "classroom/ui/chat/channel_video_label.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>

#include "platform/video_views/video_view_registry.h"
#include "rtc/channel/channel_video_frame.h"

ChannelVideoLabel::ChannelVideoLabel(QWidget* parent) : QLabel(parent) {
  winId();
  Register();
}

ChannelVideoLabel::~ChannelVideoLabel() { VideoViewRegistry::Remove(registered_window_); }

int64_t ChannelVideoLabel::VideoWinId() { return static_cast<int64_t>(winId()); }

bool ChannelVideoLabel::event(QEvent* event) {
  if (event->type() == QEvent::WinIdChange) {
    Register();
  }
  QImage frame;
  if (TakeChannelVideoFrame(event, &frame)) {
    setPixmap(QPixmap::fromImage(FillVideoFrame(frame, size())));
    return true;
  }
  return QLabel::event(event);
}

void ChannelVideoLabel::Register() {
  VideoViewRegistry::Remove(registered_window_);
  // Zero once the native window is gone: frames then find no view.
  registered_window_ = internalWinId();
  VideoViewRegistry::Add(registered_window_, this);
}
