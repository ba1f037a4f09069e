#include "lesson/board/ui/c_vedio_label.h"

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <vector>

#include "im/service/manager/vchat_manager.h"

CVedioLabel::CVedioLabel(QWidget* parent) : QLabel(parent) {}

CVedioLabel::~CVedioLabel() {
  if (paint_timer_ && paint_timer_->isActive()) {
    paint_timer_->stop();
  }
  delete paint_timer_;
}

void CVedioLabel::StartPaintVideo(const std::string& account_id) {
  account_id_ = account_id;
  // One timer per label; a second start only changes whose picture it shows.
  if (!paint_timer_) {
    paint_timer_ = new QTimer();
    connect(paint_timer_, &QTimer::timeout, this, &CVedioLabel::SlotOnPaintVideoImage);
    paint_timer_->setInterval(kPaintIntervalMs);
  }
  paint_timer_->start();
}

void CVedioLabel::StopPaintVideo() {
  if (paint_timer_) {
    paint_timer_->stop();
  }
}

bool CVedioLabel::IsPainting() const { return paint_timer_ && paint_timer_->isActive(); }

void CVedioLabel::SlotOnPaintVideoImage() {
  int width = this->width();
  int height = this->height();
  // A hidden or collapsed label would let the store pick the frame's own size
  // for a buffer sized to nothing.
  if (width <= 0 || height <= 0) {
    return;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(width) * height * 4, 0);
  nim_comp::VideoFrameStore& store = nim_comp::VChatManager::GetInstance()->GetVideoFrameStore();
  if (!store.GetVideoFrame(account_id_, &last_frame_time_, buffer.data(), buffer.size(), &width,
                           &height, false, true)) {
    return;
  }
  const QImage image(buffer.data(), width, height, width * 4, QImage::Format_ARGB32);
  setPixmap(QPixmap::fromImage(image));
}
