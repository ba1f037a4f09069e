/*
 * Shows one camera picture with a pair of open and close buttons under it. Frames reach the video
 * label as events; the filter installed on the label takes them out and paints them as a pixmap
 * scaled to the label. The buttons swap the label with a background placeholder, and for the
 * teacher's own view they also start or stop the camera through the lesson window.
 */
#include "lesson/window/ui/class_online_vedio_form_ex.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include "lesson/board/ui/c_vedio_label.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "platform/video_views/video_view_registration.h"
#include "rtc/channel/channel_video_frame.h"

namespace {

constexpr int kCameraButtonWidth = 76;
constexpr int kCameraButtonHeight = 24;

QRadioButton* MakeCameraButton(const char* name, QWidget* parent) {
  auto* button = new QRadioButton(parent);
  button->setObjectName(name);
  button->setFixedSize(kCameraButtonWidth, kCameraButtonHeight);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

ClassOnlineVedioFormEx::ClassOnlineVedioFormEx(bool remote, QWidget* parent)
    : QWidget(parent), remote_(remote) {
  setWindowFlag(Qt::FramelessWindowHint, true);
  setFixedSize(kWidth, kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_3");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The placeholder and the video label share one column and take turns being visible. With one of
  // them shown the column needs 120 + 6 + 24 = 150 of the 154 pixels, and the stretch at the end
  // takes the other 4.
  background_ = new QLabel(frame);
  background_->setObjectName("lb_bk_1");
  background_->setFixedHeight(kVideoHeight);
  background_->hide();
  column->addWidget(background_);

  auto* video_layout = new QVBoxLayout;
  video_layout->setContentsMargins(0, 0, 0, 0);
  column->addLayout(video_layout);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->setContentsMargins(0, 6, 0, 0);
  btn_open_ = MakeCameraButton("rbtn_class_open_camera", frame);
  btn_close_ = MakeCameraButton("rbtn_class_close_camera", frame);
  // setChecked() does not emit clicked(), so this sets the starting look without starting a
  // camera. Both radio buttons have the same parent, which makes them exclusive.
  btn_open_->setChecked(true);
  buttons->addWidget(btn_open_);
  buttons->addWidget(btn_close_);
  column->addLayout(buttons);
  column->addStretch();

  connect(btn_open_, &QRadioButton::clicked, this, &ClassOnlineVedioFormEx::SlotClickOpen);
  connect(btn_close_, &QRadioButton::clicked, this, &ClassOnlineVedioFormEx::SlotClickClose);

  // Created without a parent; addWidget() below gives it to the frame, which then owns and deletes
  // it.
  video_label_ = new CVedioLabel(nullptr);
  video_label_->setFixedSize(kWidth, kVideoHeight);
  video_label_->setObjectName("lb_class_camera");
  video_layout->addWidget(video_label_);
  video_label_->installEventFilter(this);
  // winId() forces the native window into being now. The registration's lambda uses
  // internalWinId(), which only reports an existing id and never creates one.
  video_label_->winId();
  registration_ = std::make_unique<VideoViewRegistration>(
      video_label_, [label = video_label_] { return label->internalWinId(); });
}

// The label is a child widget and is deleted later, by the base class destructor. Taking the
// filter off first keeps its last events away from a half-destroyed form.
ClassOnlineVedioFormEx::~ClassOnlineVedioFormEx() { video_label_->removeEventFilter(this); }

void ClassOnlineVedioFormEx::SetVideoAccount(const std::string& account) {
  video_label_->StartPaintVideo(account);
}

int ClassOnlineVedioFormEx::GetVideoWinId() const {
  return static_cast<int>(video_label_->winId());
}

void ClassOnlineVedioFormEx::SlotClickOpen() {
  video_label_->show();
  background_->hide();
  // A remote view only hides or shows the picture here; the student's camera is not touched.
  if (remote_) {
    return;
  }
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->StartDefaultCamera();
  }
}

void ClassOnlineVedioFormEx::SlotClickClose() {
  video_label_->hide();
  background_->show();
  if (remote_) {
    return;
  }
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->StopCamera();
  }
}

bool ClassOnlineVedioFormEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched != video_label_) {
    return QWidget::eventFilter(watched, event);
  }
  QImage frame;
  // Returning true consumes the frame event so the label does not handle it again. Any other event
  // goes on to the label as usual.
  if (TakeChannelVideoFrame(event, &frame)) {
    ShowFrame(frame);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Fills the label, cut to its shape, as the channels' hidden render mode does.
void ClassOnlineVedioFormEx::ShowFrame(const QImage& frame) {
  video_label_->setPixmap(QPixmap::fromImage(FillVideoFrame(frame, video_label_->size())));
}
