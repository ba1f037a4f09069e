/*
 * Shows a frameless camera preview and fills its picture label in two ways. Frame events sent to
 * the label are caught in eventFilter and scaled to fit, while for kDetectNetease a repeating
 * timer pulls frames from a shared store. Both ways end in a pixmap on the same label. Closing the
 * window stops the timer and tells the close callback.
 */
#include "settings/ui/video_detect_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "im/service/manager/vchat_manager.h"
#include "platform/video_views/video_view_registration.h"
#include "rtc/channel/channel_video_frame.h"
#include "settings/base_device_detect.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

namespace {

// The height is kTitleHeight plus the picture: 35 + 315 = 350. The window size is fixed, so these
// three must change together.
const QSize kPreviewSize(420, 350);
const QSize kPictureSize(420, 315);

}  // namespace

VideoDetectForm::VideoDetectForm(int engine) : BaseWindow(nullptr), engine_(engine) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(kPreviewSize);
  setWindowTitle(QString::fromUtf8("检测摄像头"));
  setWindowIcon(QIcon(":/icon/images/icon/vexa-logo.ico"));
  frame_timer_.setInterval(kFrameIntervalMs);
  connect(&frame_timer_, &QTimer::timeout, this, &VideoDetectForm::SlotOnPaintVideoImage);
  BuildForm();
  // Must follow BuildForm, which makes the label.
  lb_camera_->installEventFilter(this);
}

VideoDetectForm::~VideoDetectForm() = default;

void VideoDetectForm::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* wid_title = new QWidget(this);
  wid_title->setObjectName("wid_13");
  wid_title->setFixedHeight(kTitleHeight);
  wid_title->setAttribute(Qt::WA_StyledBackground);
  auto* title_row = new QHBoxLayout(wid_title);
  title_row->setContentsMargins(10, 0, 10, 0);
  title_row->addWidget(MakeLabel("lb_text_6", wid_title, QSize(), QString::fromUtf8("检测摄像头")));
  title_row->addStretch();
  btn_close_ = MakeButton("btn_close_1", wid_title, QSize(15, 15));
  title_row->addWidget(btn_close_);
  layout->addWidget(wid_title);
  lb_camera_ = MakeLabel("lb_bk_5", this, kPictureSize);
  layout->addWidget(lb_camera_);
  connect(btn_close_, &QPushButton::clicked, this, &QWidget::close);
}

// winId() forces a native window into being, so it comes before the registration. Later calls
// return the id without registering again.
int VideoDetectForm::GetCameraWindowId() {
  const int id = static_cast<int>(lb_camera_->winId());
  if (!registration_) {
    // internalWinId() reports the label's current window without creating one. The label outlives
    // the registration: members are destroyed before the base class deletes its children.
    registration_ = std::make_unique<VideoViewRegistration>(
        lb_camera_, [label = lb_camera_] { return label->internalWinId(); });
  }
  return id;
}

// The engines' preview frames arrive as events on the registered picture.
bool VideoDetectForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lb_camera_) {
    return BaseWindow::eventFilter(watched, event);
  }
  QImage frame;
  if (TakeChannelVideoFrame(event, &frame)) {
    // The aspect ratio is kept: 640 by 480 fills the 420 by 315 label, while 1280 by 720 becomes
    // 420 by 236 and leaves part of it uncovered.
    lb_camera_->setPixmap(QPixmap::fromImage(
        frame.scaled(lb_camera_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
  }
  return BaseWindow::eventFilter(watched, event);
}

void VideoDetectForm::StopPreview() {
  frame_timer_.stop();
  lb_camera_->clear();
}

void VideoDetectForm::SlotStartTimer() { frame_timer_.start(); }

// The label may have no area while the window is being laid out or hidden:
// there is nothing to pull a frame into then.
void VideoDetectForm::SlotOnPaintVideoImage() {
  int width = lb_camera_->width();
  int height = lb_camera_->height();
  if (width <= 0 || height <= 0) {
    return;
  }
  // Four bytes a pixel, 529200 for the full 420 by 315 label. The cast comes first so that the
  // product is computed in size_t.
  std::vector<uint8_t> buffer(static_cast<size_t>(width) * height * 4, 0);
  if (!nim_comp::VChatManager::GetInstance()->GetVideoFrameStore().GetVideoFrame(
          "", &last_frame_time_, buffer.data(), buffer.size(), &width, &height, false, true)) {
    // Without a frame the previous picture stays on the label.
    return;
  }
  // QImage only wraps the buffer, so the pixmap has to be made while the vector is alive. The
  // stride uses width and height as they stand after the call, which takes both by pointer.
  const QImage frame(buffer.data(), width, height, width * 4, QImage::Format_ARGB32);
  lb_camera_->setPixmap(QPixmap::fromImage(frame));
}

void VideoDetectForm::showEvent(QShowEvent* event) {
  BaseWindow::showEvent(event);
  if (engine_ == kDetectNetease) {
    // With this window as the context, the delayed start is dropped if the window is destroyed
    // first.
    QTimer::singleShot(kFirstFrameDelayMs, this, &VideoDetectForm::SlotStartTimer);
  }
}

void VideoDetectForm::closeEvent(QCloseEvent* event) {
  frame_timer_.stop();
  if (close_callback_) {
    close_callback_(true);
  }
  BaseWindow::closeEvent(event);
}

// Only the title strip moves the window.
void VideoDetectForm::mousePressEvent(QMouseEvent* event) {
  if (event->pos().y() <= kTitleHeight) {
    BaseWindow::mousePressEvent(event);
  }
}

// The class name serves as both registry keys, so one preview is shared. An open one comes back
// with the engine it was made for; the argument counts only for a new window.
VideoDetectForm* ShowVideoDetectForm(int engine) {
  if (auto* open = qobject_cast<VideoDetectForm*>(WindowRegistry::GetInstance().GetWindow(
          VideoDetectForm::kClassName, VideoDetectForm::kClassName))) {
    return open;
  }
  auto* window = new VideoDetectForm(engine);
  window->Create();
  return window;
}
