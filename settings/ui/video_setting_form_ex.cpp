/*
 * Runs a camera tab: the backend's device list fills the combo box, and picking a camera or
 * pressing the detect button opens a separate preview window. OpenPreview fetches that window,
 * attaches a close callback and starts the picture by a route that depends on the engine. preview_
 * is set there and dropped by ClosePreview or by the window's own close callback.
 */
#include "settings/ui/video_setting_form_ex.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "foundation/global_setting.h"
#include "rtc/channel/base_chat_channel.h"
#include "rtc/channel/channel_factory.h"
#include "settings/base_device_detect.h"
#include "settings/ui/device_widgets.h"
#include "settings/ui/video_detect_form.h"
#include "settings/video_backend.h"
#include "ui_kit/widget_factory.h"

namespace {

// x that centres a child of the width inside the parent's width.
int CentredX(const QWidget* parent, int width) { return (parent->width() - width) / 2; }

}  // namespace

VideoSettingFormEx::VideoSettingFormEx(BaseDeviceDetect* detector, int engine, QWidget* parent)
    : QWidget(parent), engine_(engine), frame_(this) {
  backend_ = new VideoBackend(detector, this);
  BuildForm();
  connect(backend_, &VideoBackend::SignalAllDevices, this, &VideoSettingFormEx::SlotShowDevices);
  connect(frame_.ReloadButton(), &QPushButton::clicked, this,
          &VideoSettingFormEx::SlotOnReloadCameraDevices);
  // Only the teacher's own choice opens the preview, never a refill.
  connect(combo_camera_, qOverload<int>(&QComboBox::activated), this,
          &VideoSettingFormEx::SlotOnComboCameraIndexChanged);
  connect(frame_.OkButton(), &QPushButton::clicked, this, &VideoSettingFormEx::SignalCloseWindow);
  connect(btn_detect_, &QPushButton::clicked, this, &VideoSettingFormEx::SlotBtnDetectClicked);
}

// The preview is created without a parent, so Qt would not close it along with the page.
VideoSettingFormEx::~VideoSettingFormEx() { ClosePreview(); }

void VideoSettingFormEx::BuildForm() {
  combo_camera_ = MakeDeviceCombo(this, true);
  QLabel* lb_camera = MakeLabel("lb_device_camera", this, QSize(272, 170));
  QLabel* lb_pic = MakeLabel("lb_device_camera_icon", lb_camera, QSize(41, 44));
  // Halves are whole numbers: the 41 wide icon in the 272 wide label lands at x = 115, the 90 wide
  // button below at 91.
  lb_pic->move(CentredX(lb_camera, lb_pic->width()), 40);
  btn_detect_ = MakeButton("btn_21", lb_camera, QSize(90, 28), QString::fromUtf8("检测摄像头"));
  btn_detect_->move(CentredX(lb_camera, btn_detect_->width()), 105);
  frame_.AddGroup(QObject::tr("VIDEO_SETTING_LB_TITLE_CAMERA"), combo_camera_);
  frame_.Left()->addWidget(lb_camera);
  frame_.AddOkButton();
  frame_.AddHints({QObject::tr("VIDEO_SETTING_LB_HINT_0"), QObject::tr("VIDEO_SETTING_LB_HINT_1"),
                   QObject::tr("VIDEO_SETTING_LB_HINT_2"), QObject::tr("VIDEO_SETTING_LB_HINT_3"),
                   QObject::tr("VIDEO_SETTING_LB_HINT_4"), QObject::tr("VIDEO_SETTING_LB_HINT_5")},
                  QObject::tr("VIDEO_SETTING_BTN_RELOAD"));
  frame_.AddService(QObject::tr("VIDEO_SETTING_LB_SERVICE"));
}

void VideoSettingFormEx::StartTest() { backend_->RestartTest(false); }

void VideoSettingFormEx::SlotOnReloadCameraDevices() { backend_->RestartTest(true); }

void VideoSettingFormEx::StopTest() {
  backend_->StopTest();
  ClosePreview();
}

void VideoSettingFormEx::ClosePreview() {
  if (preview_ == nullptr) {
    return;
  }
  // The member is cleared first because close() can run the callback, which writes preview_ too;
  // the local copy keeps the window reachable for both calls.
  VideoDetectForm* preview = preview_;
  preview_ = nullptr;
  preview->StopPreview();
  preview->close();
}

void VideoSettingFormEx::SlotShowDevices(QStringList names, int index) {
  ShowDeviceNames(combo_camera_, names, index, QObject::tr("VIDEO_SETTING_CHECKED_FAIL"));
  // Taken from the names rather than the combo's count, so a failure text shown in the list cannot
  // pass for a camera.
  cameras_available_ = !names.isEmpty();
  btn_detect_->setEnabled(cameras_available_);
}

void VideoSettingFormEx::SlotBtnDetectClicked() { OpenPreview(); }

// The preview opens (or refreshes) before the engine switches camera.
void VideoSettingFormEx::SlotOnComboCameraIndexChanged(int index) {
  // An index of -1 means no entry is current.
  if (index < 0 || !cameras_available_) {
    return;
  }
  OpenPreview();
  backend_->SlotOnComboCameraIndexChanged(index);
}

void VideoSettingFormEx::OpenPreview() {
  preview_ = ShowVideoDetectForm(engine_);
  // Attached on each opening, since the window may be one that was already open. The weak wrapper
  // keeps the callback from touching a page that is gone.
  preview_->SetCloseCallback(ToWeakCallback([this](bool closed) {
    if (closed) {
      preview_ = nullptr;
    }
  }));
  // Here the channel starts the camera and the preview pulls the frames itself; with no channel
  // the window still opens, but no camera is started. The other engines are handed the picture's
  // native window id, which is created before the window is shown.
  if (engine_ == kDetectNetease) {
    if (std::shared_ptr<BaseChatChannel> channel = ChannelFactory::GetInstance().GetChatChannel()) {
      channel->StartCamera(0, GetAgoraCameraPath());
    }
  } else {
    backend_->StartPreview(preview_->GetCameraWindowId());
  }
  preview_->show();
}
