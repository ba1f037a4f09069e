#include "classroom/ui/video/remote_video_label.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>

#include "platform/video_views/video_view_registration.h"
#include "rtc/channel/channel_video_frame.h"

RemoteVideoLabel::RemoteVideoLabel(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  // The channel draws by window id, so the label needs a native window of its own.
  winId();
  registration_ = std::make_unique<VideoViewRegistration>(this, [this] { return internalWinId(); });
}

RemoteVideoLabel::~RemoteVideoLabel() = default;

int RemoteVideoLabel::GetVideoWinId() { return static_cast<int>(winId()); }

bool RemoteVideoLabel::event(QEvent* event) {
  QImage frame;
  if (!TakeChannelVideoFrame(event, &frame)) {
    return QLabel::event(event);
  }
  // Filled and cut to the label's shape, as the channels' hidden render mode does.
  const QSize target = size();
  const QImage filled =
      frame.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  setPixmap(QPixmap::fromImage(filled.copy((filled.width() - target.width()) / 2,
                                           (filled.height() - target.height()) / 2, target.width(),
                                           target.height())));
  return true;
}
