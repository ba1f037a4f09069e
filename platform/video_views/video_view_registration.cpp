#include "platform/video_views/video_view_registration.h"

#include <QEvent>
#include <utility>

#include "platform/video_views/video_view_registry.h"

VideoViewRegistration::VideoViewRegistration(QObject* view, WindowId window_id, Moved moved)
    : view_(view), window_id_(std::move(window_id)), moved_(std::move(moved)) {
  view_->installEventFilter(this);
  Register();
}

VideoViewRegistration::~VideoViewRegistration() {
  view_->removeEventFilter(this);
  Unregister();
}

bool VideoViewRegistration::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::WinIdChange) {
    Register();
  }
  return false;
}

void VideoViewRegistration::Register() {
  Unregister();
  // Zero once the native window is gone: frames then find no view.
  registered_ = window_id_();
  VideoViewRegistry::Add(registered_, view_);
  if (moved_) {
    moved_(registered_);
  }
}

// An id a newer view took over stays that view's.
void VideoViewRegistration::Unregister() {
  if (registered_ != 0 && VideoViewRegistry::Find(registered_) == view_) {
    VideoViewRegistry::Remove(registered_);
  }
  registered_ = 0;
}
