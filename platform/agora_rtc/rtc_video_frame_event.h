#pragma once

#include <QEvent>
#include <QImage>

#include "platform/agora_rtc/rtc_engine_types.h"

namespace agora {
namespace rtc {

// One video frame for a canvas. A canvas view is a QObject on the GUI thread; the
// engine posts it one of these for every frame of the uid bound to it (uid 0 is
// this side's own video).
class VideoFrameEvent : public QEvent {
public:
  VideoFrameEvent(uid_t uid, QImage image)
      : QEvent(EventType()), uid_(uid), image_(std::move(image)) {}

  static QEvent::Type EventType();

  uid_t Uid() const { return uid_; }
  const QImage& Image() const { return image_; }

private:
  uid_t uid_;
  QImage image_;
};

}  // namespace rtc
}  // namespace agora
