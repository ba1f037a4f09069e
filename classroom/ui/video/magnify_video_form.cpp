/*
 * Shows one member's remote video in a single window, found through the window registry and
 * reused. ShowMember hands back the student shown before, stores the new record and binds the
 * video label to that member's stream. The zoom button empties and hides the window and then
 * signals the student's id, while ResetAndHide does so without a signal.
 */
#include "classroom/ui/video/magnify_video_form.h"

#include <QLabel>
#include <QPushButton>

#include "classroom/ui/video/remote_video_label.h"
#include "foundation/literal_text.h"
#include "foundation/window_class_names.h"
#include "rtc/channel/channel_factory.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

MagnifyVideoForm* MagnifyVideoForm::GetMagnifyWindow() {
  // One name serves as both class name and id, so there is one window to find; qobject_cast gives
  // null if it is missing or of another type.
  return qobject_cast<MagnifyVideoForm*>(
      WindowRegistry::GetInstance().GetWindow(window_class_names::kMagnifyVideoForm, window_class_names::kMagnifyVideoForm));
}

MagnifyVideoForm* MagnifyVideoForm::ShowMagnifyWindow() {
  MagnifyVideoForm* window = GetMagnifyWindow();
  if (window == nullptr) {
    window = new MagnifyVideoForm;
    window->Create();
  }
  window->show();
  return window;
}

MagnifyVideoForm::MagnifyVideoForm() : BaseWindow(nullptr) {}

MagnifyVideoForm::~MagnifyVideoForm() = default;

std::u16string MagnifyVideoForm::GetWindowClassName() const { return window_class_names::kMagnifyVideoForm; }

std::u16string MagnifyVideoForm::GetWindowId() const { return window_class_names::kMagnifyVideoForm; }

void MagnifyVideoForm::InitWindow() {
  setFixedSize(kWidth, kHeight);
  setWindowTitle(GetLiteralText("classroom_vedios"));
  lb_title_ = MakeLabel("lb_bk_3", this, QSize(kWidth, kTitleHeight));
  lb_title_->move(0, 0);
  lb_video_ = new RemoteVideoLabel(this);
  lb_video_->setObjectName("lb_class_video_default_bk");
  lb_video_->setFixedSize(kWidth, kVideoHeight);
  // Title 20 and video 340 together fill the window's height of 360.
  lb_video_->move(0, kTitleHeight);
  btn_zoomin_ = MakeButton("btn_class_zoom_in", this, QSize(64, 27));
  // 540 / 2 - 64 / 2 = 238 centres the button; it overlaps the video, hence the raise.
  btn_zoomin_->move(238, 320);
  btn_zoomin_->raise();
  connect(btn_zoomin_, &QPushButton::clicked, this, &MagnifyVideoForm::SlotZoomInVideo);
}

void MagnifyVideoForm::ShowMember(const ClassMemberInfo& member) {
  // Signalled while member_ still holds the old student. The same student shown again only has the
  // record renewed and the video reopened.
  if (!member_.userId.empty() && member.userId != member_.userId) {
    emit SignalVideoRoomIn(member_.userId);
  }
  member_ = member;
  OpenVideo();
}

void MagnifyVideoForm::OpenVideo() {
  // Without a chat channel the window stays up and no video is opened.
  if (std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel()) {
    chat->ShowRemoteVideo(lb_video_->GetVideoWinId(), member_.agoraUid);
  }
}

void MagnifyVideoForm::SlotZoomInVideo() {
  // Copied first, because Reset empties member_ and the signal still needs the id.
  const std::string user_id = member_.userId;
  Reset();
  hide();
  emit SignalVideoRoomIn(user_id);
}

void MagnifyVideoForm::ResetAndHide() {
  Reset();
  hide();
}

void MagnifyVideoForm::Reset() {
  member_ = ClassMemberInfo();
  // The last frame of a student who has gone must not greet the next one.
  lb_video_->clear();
}

std::string MagnifyVideoForm::GetUserId() const { return member_.userId; }
