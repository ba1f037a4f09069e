/*
 * Each cell turns a member record and a video state into visible layers: the remote video, a
 * portrait or countdown label, a name strip with a microphone icon, and a cover for the enlarged
 * state. The owner hands over the record with SetMemberInfo first and then calls SetVideoState,
 * because the state branches read the stored member. Clicks on the hover buttons and the end of
 * the countdown do not change the cell's own state. They ask the member manager for a new status,
 * and the cell changes when SetVideoState is called again. Portraits arrive later through a
 * callback that checks the student is still the same.
 */
#include "classroom/ui/video/multi_video_item.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/video/magnify_video_form.h"
#include "classroom/ui/video/multi_video_form.h"
#include "classroom/ui/video/remote_video_label.h"
#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "rtc/channel/channel_factory.h"
#include "ui_kit/delay_timer.h"
#include "ui_kit/head_image_fetcher.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"

namespace {

constexpr char kBlankCoverStyle[] = "QLabel{background-color:#f2f4f5;color:#ffffff;font-size:24px;}";
constexpr char kCountdownStyle[] = "QLabel{background-color:#ffffff;color:#555555;font-size:16px;}";
constexpr int kTitleX = 8;
constexpr int kTitleY = 7;
constexpr int kTitleHeight = 19;
constexpr int kNamePadding = 4;
constexpr int kTitleIconsWidth = 27;
constexpr int kOldClientBoxSeconds = 3;

std::shared_ptr<BaseChatChannel> VideoItemChatChannel() {
  return ChannelFactory::GetInstance().GetChatChannel();
}

// Stretches the picture to the exact size without keeping its proportions. A path that cannot be
// loaded gives a null pixmap, which leaves the label empty instead of showing an earlier portrait.
QPixmap VideoItemScaledPortrait(const std::string& path, const QSize& size) {
  QPixmap portrait(QString::fromStdString(path));
  if (portrait.isNull()) {
    return QPixmap();
  }
  return portrait.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

MultiVideoItem::MultiVideoItem(QWidget* parent)
    : QWidget(parent), countdown_timer_(std::make_unique<QtDelayTimer>()) {
  // The widgets must exist before the connections below, which use the two buttons made in
  // BuildCover.
  BuildForm();
  countdown_timer_->SetTimeout([this] { SlotUpdateCountDown(); });
  connect(btn_close_, &QPushButton::clicked, this, &MultiVideoItem::SlotCloseVideo);
  // The model is told first and the signal follows, so listeners run after the request for the
  // enlarged status has been made.
  connect(btn_zoom_, &QPushButton::clicked, this, [this] {
    SlotShowMaxVideo();
    emit SignalShowMaxVideo();
  });
  connect(this, &MultiVideoItem::SignalSetHeadImage, this, &MultiVideoItem::SlotSetHeadImage);
}

MultiVideoItem::~MultiVideoItem() {
  // The cover is a window of its own, not a child.
  delete wid_cover_;
}

// Creation order is stacking order among siblings: video at the bottom, then the head label, the
// title strip and the magnify cover on top. Code that needs another order has to call raise().
void MultiVideoItem::BuildForm() {
  lb_video_ = new RemoteVideoLabel(this);
  lb_video_->setObjectName("lb_class_video_default_bk");
  BuildCover();
  lb_head_ = new QLabel(this);
  lb_head_->setAlignment(Qt::AlignCenter);
  BuildTitle();
  lb_magnify_cover_ = new QLabel(this);
  lb_magnify_cover_->hide();
}

void MultiVideoItem::BuildCover() {
  // Being a top-level popup, the hover cover can lie above the native video window, but it does
  // not move with the cell. Its position must be set from outside this class.
  wid_cover_ = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
  wid_cover_->setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(wid_cover_);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(wid_cover_);
  frame->setFrameShape(QFrame::NoFrame);
  // Nearly transparent but not fully: on Windows a translucent window lets the mouse through where
  // alpha is zero, and the cover has to catch the pointer to notice when it leaves.
  frame->setStyleSheet("QFrame{background-color:rgba(0,0,0,1%);}");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  column->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addStretch();
  btn_zoom_ = MakeButton("btn_class_zoom_out", frame, QSize(64, 28));
  btn_close_ = MakeButton("btn_class_close_video", frame, QSize(64, 28));
  buttons->addWidget(btn_zoom_);
  buttons->addWidget(btn_close_);
  buttons->addStretch();
  column->addLayout(buttons);
  column->addSpacing(13);
  wid_cover_->installEventFilter(this);
  wid_cover_->hide();
}

void MultiVideoItem::BuildTitle() {
  fr_title_ = new QFrame(this);
  fr_title_->setFrameShape(QFrame::StyledPanel);
  fr_title_->setObjectName("fr_class_video_name");
  fr_title_->setFixedHeight(kTitleHeight);
  auto* row = new QHBoxLayout(fr_title_);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  lb_mic_state_normal_ = MakeLabel("lb_class_video_mic_normal", fr_title_, QSize(11, 15));
  lb_mic_state_mute_ = MakeLabel("lb_class_video_mic_mute", fr_title_, QSize(11, 15));
  lb_mic_state_hand_ = MakeLabel("lb_class_video_mic_hand", fr_title_, QSize(12, 15));
  // Names of others are plain text.
  lb_name_ = MakeLabel("lb_class_video_stu_name", fr_title_);
  lb_name_->setTextFormat(Qt::PlainText);
  row->addWidget(lb_mic_state_normal_);
  row->addWidget(lb_mic_state_mute_);
  row->addWidget(lb_mic_state_hand_);
  row->addWidget(lb_name_);
  fr_title_->hide();
}

// Portraits are scaled to the head label's size when they are set, so size the cell before showing
// one; a pixmap already set is not scaled again here. The cover gets a size but no position, since
// its coordinates are those of the screen.
void MultiVideoItem::SetItemSize(int width, int height) {
  setFixedSize(width, height);
  for (QWidget* layer : {static_cast<QWidget*>(lb_video_), wid_cover_,
                         static_cast<QWidget*>(lb_head_), static_cast<QWidget*>(lb_magnify_cover_)}) {
    layer->setFixedSize(width, height);
  }
  lb_video_->move(0, 0);
  lb_head_->move(0, 0);
  lb_magnify_cover_->move(0, 0);
  fr_title_->move(0, 0);
}

// The timeout belongs to the timer object, so it has to be set again on the new one. The old timer
// is destroyed with any countdown it was running. The new one must not be null.
void MultiVideoItem::SetCountdownTimer(std::unique_ptr<DelayTimer> timer) {
  countdown_timer_ = std::move(timer);
  countdown_timer_->SetTimeout([this] { SlotUpdateCountDown(); });
}

// Stores the record and updates name, microphone and portrait, but leaves state_ alone. A repeated
// record of the same student keeps the portrait already loaded while it is fetched again. An empty
// user id stands for an empty cell and hides the title.
void MultiVideoItem::SetMemberInfo(const ClassMemberInfo& member) {
  if (member.userId != member_.userId) {
    // Another student's portrait must not stay under the new name.
    head_image_path_.clear();
    lb_head_->clear();
    lb_magnify_cover_->clear();
  }
  member_ = member;
  if (member_.userId.empty()) {
    fr_title_->hide();
  } else {
    ShowName();
  }
  SetMicState(member_.speakState);
  FetchPortrait();
}

// For a measured width of 100 the name label becomes 104 wide and the strip 127, which leaves 23
// pixels for the single microphone icon that SetMicState shows.
void MultiVideoItem::ShowName() {
  QString name = QString::fromStdU16String(member_.nickName);
  const int width = WrapTextToWidth(name, 0, kNameFontPx, kNameMaxWidth);
  lb_name_->setText(name);
  lb_name_->setFixedWidth(width + kNamePadding);
  fr_title_->setFixedWidth(width + kTitleIconsWidth);
  fr_title_->move(kTitleX, kTitleY);
}

void MultiVideoItem::FetchPortrait() {
  if (member_.portraitUrl.empty()) {
    return;
  }
  HeadImageFetch fetch;
  fetch.url = member_.portraitUrl;
  fetch.folder = UTF16ToUTF8(GetHeadsDir());
  fetch.require_complete_image = true;
  // Copied so that the callback can compare the student who was asked for with the one in the cell
  // on arrival. If the cell passes from A to B during the download, A's picture is ignored.
  const std::string user_id = member_.userId;
  FetchHeadImage(fetch,
                 WeakOnGui<void(std::string)>(*this, [this, user_id](const std::string& path) {
                   // A download for a student who has left the cell since is dropped.
                   if (path.empty() || user_id != member_.userId) {
                     return;
                   }
                   head_image_path_ = path;
                   emit SignalSetHeadImage();
                 }));
}

void MultiVideoItem::SlotSetHeadImage() {
  // The magnify cover gets the portrait in every state, ready for enlarging. The head label gets
  // it only while the camera is off, because setting a pixmap would wipe out the countdown text.
  lb_magnify_cover_->setPixmap(VideoItemScaledPortrait(head_image_path_, lb_head_->size()));
  if (state_ == ClassroomMemberManager::kCameraOff) {
    ShowHeadImage(head_image_path_);
  }
}

void MultiVideoItem::ShowHeadImage(const std::string& path) {
  lb_head_->setPixmap(VideoItemScaledPortrait(path, lb_head_->size()));
}

// Applies one state to all layers. Call SetMemberInfo first: the branches use the member's stream
// id, client version and user id. A value without a case is still stored in state_ but changes
// nothing on screen.
void MultiVideoItem::SetVideoState(int state) {
  state_ = state;
  switch (state) {
    case ClassroomMemberManager::kVideoClosed:
      lb_video_->clear();
      lb_video_->hide();
      lb_head_->clear();
      lb_head_->setStyleSheet(kBlankCoverStyle);
      lb_head_->show();
      wid_cover_->hide();
      fr_title_->hide();
      lb_name_->clear();
      countdown_timer_->Stop();
      SetMagnified(false);
      // Must come before the member is reset on the next line, since the magnify window is matched
      // by the user id still held here.
      HideMagnifyIfSame();
      SetMemberInfo(ClassMemberInfo());
      break;
    case ClassroomMemberManager::kVideoOn:
      lb_video_->show();
      lb_head_->clear();
      lb_head_->hide();
      fr_title_->show();
      btn_zoom_->setEnabled(true);
      countdown_timer_->Stop();
      SetMagnified(false);
      // Comes last, when the label is visible and the countdown has stopped.
      OpenVideo();
      break;
    case ClassroomMemberManager::kCameraOff:
      lb_video_->hide();
      // The countdown's white cover may still be set; the portrait sits on grey.
      lb_head_->setStyleSheet(kBlankCoverStyle);
      ShowHeadImage(head_image_path_);
      lb_head_->show();
      lb_name_->raise();
      fr_title_->show();
      // The head label fills the whole cell, so the name strip has to be raised above it to stay
      // readable.
      fr_title_->raise();
      SetMagnified(false);
      // Must follow SetMagnified(false), which enables the zoom button; without a picture there is
      // nothing to enlarge.
      btn_zoom_->setEnabled(false);
      HideMagnifyIfSame();
      break;
    case ClassroomMemberManager::kInviting:
      // A client of version 7 brings up the message, one of version 8 does not.
      if (member_.exchangeVersion < kFirstVideoVersion) {
        ShowTimedMsgBox(GetLiteralTextW("other_side_cannot_turn_on"), u"提示",
                        kOldClientBoxSeconds);
      }
      lb_video_->hide();
      lb_head_->setStyleSheet(kCountdownStyle);
      lb_head_->show();
      wid_cover_->hide();
      fr_title_->hide();
      lb_name_->clear();
      StartCountDown();
      SetMagnified(false);
      break;
    case ClassroomMemberManager::kEnlarged:
      // The video label is left as it is under the magnify cover. With state_ now kEnlarged,
      // enterEvent no longer brings up the hover cover.
      SetMagnified(true);
      break;
    default:
      break;
  }
}

// Zooming is possible only while not enlarged, so button and cover switch in opposite directions.
// Callers that want the button off in a normal state must disable it afterwards.
void MultiVideoItem::SetMagnified(bool on) {
  btn_zoom_->setEnabled(!on);
  lb_magnify_cover_->setVisible(on);
  if (on) {
    lb_magnify_cover_->raise();
  }
  // Raising the magnify cover would hide the name, so the strip is raised after it. The test reads
  // the status in the member record, not state_, and keeps the strip hidden for closed, invited or
  // empty cells.
  if (member_.videoStatus != ClassroomMemberManager::kVideoClosed &&
      member_.videoStatus != ClassroomMemberManager::kInviting && !member_.userId.empty()) {
    fr_title_->raise();
    fr_title_->show();
  }
}

// Exactly one icon is visible afterwards; any value other than may-speak or hand-raised counts as
// muted.
void MultiVideoItem::SetMicState(int speak_state) {
  lb_mic_state_normal_->setVisible(speak_state == ClassroomMemberManager::kMaySpeak);
  lb_mic_state_hand_->setVisible(speak_state == ClassroomMemberManager::kHandRaised);
  lb_mic_state_mute_->setVisible(speak_state != ClassroomMemberManager::kMaySpeak &&
                                 speak_state != ClassroomMemberManager::kHandRaised);
}

void MultiVideoItem::OpenVideo() {
  if (std::shared_ptr<BaseChatChannel> chat = VideoItemChatChannel()) {
    chat->ShowRemoteVideo(lb_video_->GetVideoWinId(), member_.agoraUid);
  }
}

// Clears the picture but keeps member and state, unlike the kVideoClosed branch, which empties the
// cell.
void MultiVideoItem::StopVideo() {
  if (std::shared_ptr<BaseChatChannel> chat = VideoItemChatChannel()) {
    chat->HideRemoteVideo(0, member_.agoraUid);
  }
  lb_video_->clear();
}

void MultiVideoItem::HideMagnifyIfSame() {
  MagnifyVideoForm* magnify = MagnifyVideoForm::GetMagnifyWindow();
  // The empty id check keeps a vacant cell from matching a magnify window that has no user.
  if (magnify != nullptr && !member_.userId.empty() && magnify->GetUserId() == member_.userId) {
    magnify->ResetAndHide();
  }
}

void MultiVideoItem::StartCountDown() {
  // The model may deliver the inviting state again while the countdown runs; a repeat must not set
  // it back to the start.
  if (countdown_timer_->IsActive()) {
    return;
  }
  countdown_ = kCountdownSeconds;
  WriteCountDown();
  countdown_timer_->Start(kCountdownIntervalMs);
}

// With 5 at the start, the ticks write 4, 3, 2, 1 and 0. The fifth one stops the timer and asks
// the model to turn the video on.
void MultiVideoItem::SlotUpdateCountDown() {
  --countdown_;
  WriteCountDown();
  lb_head_->hide();
  lb_head_->show();
  if (countdown_ > 0) {
    return;
  }
  // Stopped before the model is told, so that no further tick follows and a later invitation can
  // start a fresh countdown.
  countdown_timer_->Stop();
  SetMemberVideoStatus(ClassroomMemberManager::kVideoOn);
}

void MultiVideoItem::WriteCountDown() {
  lb_head_->setText(GetLiteralText("tea_invite_open_vedio") + QString::number(countdown_) +
                    GetLiteralText("open_vedio_with_second"));
}

void MultiVideoItem::SlotCloseVideo() {
  SetMemberVideoStatus(ClassroomMemberManager::kVideoClosed);
  wid_cover_->hide();
}

void MultiVideoItem::SlotShowMaxVideo() {
  SetMemberVideoStatus(ClassroomMemberManager::kEnlarged);
  wid_cover_->hide();
}

// Only asks the model. The display follows when the resulting state is handed back through
// SetVideoState.
void MultiVideoItem::SetMemberVideoStatus(int status) {
  ClassroomMemberManager::GetInstance()->SetVideoStatus(
      member_.userId, status, ClassroomMemberManager::kTeacherSide, false);
}

// Closing only hides the cover, which is not set to delete itself, so the next hover can show it
// again.
void MultiVideoItem::SlotCloseCover() { wid_cover_->close(); }

void MultiVideoItem::enterEvent(QEvent* event) {
  MultiVideoForm* window = MultiVideoForm::GetVideoWindow();
  // The cover is a popup, so it is shown only while the video window is active; otherwise it would
  // appear over whatever the user is working in.
  if (window != nullptr && window->isActiveWindow() &&
      (state_ == ClassroomMemberManager::kVideoOn || state_ == ClassroomMemberManager::kCameraOff)) {
    wid_cover_->raise();
    wid_cover_->show();
  }
  QWidget::enterEvent(event);
}

void MultiVideoItem::leaveEvent(QEvent* event) { QWidget::leaveEvent(event); }

bool MultiVideoItem::eventFilter(QObject* watched, QEvent* event) {
  // Once shown, the cover lies over the cell and receives the mouse, so its own Leave event ends
  // the hover, not the cell's leaveEvent.
  if (watched == wid_cover_ && event->type() == QEvent::Leave) {
    wid_cover_->hide();
    if (state_ == ClassroomMemberManager::kVideoOn || state_ == ClassroomMemberManager::kCameraOff) {
      fr_title_->show();
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The cell draws nothing of its own; everything visible comes from its child widgets and the cover
// window.
void MultiVideoItem::paintEvent(QPaintEvent* /*event*/) {}
