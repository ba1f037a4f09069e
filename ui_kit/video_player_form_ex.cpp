/*
 * Runs the player window: it builds the video view and its controls, feeds videos into the
 * playlist and keeps the time display in step with playback. A video comes in through
 * ShowVideoPlayer and AddVideo, and PlayUrl opens it; the view's answer arrives in OnViewEvent,
 * which starts playback if the shared auto-play flag is set. The control bar and the playlist call
 * back into the same play, seek and open methods. InitWindow must run before these, since it
 * creates the widgets they use.
 */
#include "ui_kit/video_player_form_ex.h"

#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegion>
#include <QShowEvent>

#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/video_auto_play.h"
#include "ui_kit/video_control_form_ex.h"
#include "ui_kit/video_list_form_ex.h"
#include "ui_kit/video_view.h"
#include "ui_kit/window_registry.h"

namespace {

const int kWidth = 1000;
const int kHeight = 670;
// The view fills the window below the title area, 670 - 49 = 621, and the control bar ends at the
// view's bottom edge, 561 + 60 = 621.
const int kViewHeight = 621;
const int kControlTop = 561;
const int kControlHeight = 60;
const int kListWidth = 204;
// Open, the list ends at the window's right edge, 796 + 204 = 1000; collapsed, it starts at 977
// and leaves a strip 23 pixels wide in view.
const QPoint kListCollapsed(977, 0);
const QPoint kListOpen(796, 0);
const int kDragRows = 48;
const int64_t kRefreshPeriodUs = 1000000;
const std::u16string kHint = u"提示";

QPushButton* MakeTitleButton(QWidget* parent, const char* name, int x) {
  QPushButton* button = MakeButton(name, parent, QSize(20, 20));
  button->move(x, 14);
  button->raise();
  return button;
}

}  // namespace

VideoPlayerFormEx::VideoPlayerFormEx(QWidget* parent) : BaseWindow(parent) {}

VideoPlayerFormEx::~VideoPlayerFormEx() { refresh_flag_.Cancel(); }

std::u16string VideoPlayerFormEx::GetWindowClassName() const { return kWindowName; }

std::u16string VideoPlayerFormEx::GetWindowId() const { return kWindowName; }

void VideoPlayerFormEx::InitWindow() {
  setFixedSize(kWidth, kHeight);
  SetObjectNameAndRefresh(this, QStringLiteral("wid_5"));
  setWindowTitle(QStringLiteral("视频预览"));

  view_ =
      CreateVideoView(ToWeakCallback([this](VideoView::Event event) { OnViewEvent(event); }), this);
  view_->SetViewSize(kWidth, kViewHeight);
  view_->move(0, kTitleHeight);
  view_->SetStyleName(QStringLiteral("wid_24"));

  // A sibling of the view with the same size and place, so raising or lowering it puts the
  // controls in front of the video or behind it. Its children are placed from its own corner: the
  // bar at 561 sits at 561 + 49 = 610 in the window.
  overlay_ = new QWidget(this);
  overlay_->installEventFilter(this);
  overlay_->setFixedSize(view_->size());
  overlay_->move(0, kTitleHeight);
  overlay_->show();
  overlay_->raise();

  control_ = new VideoControlFormEx(
      ToWeakCallback([this](VideoControlFormEx::Action action) { OnControlAction(action); }),
      ToWeakCallback([this](int seconds) { SeekToSecond(seconds); }), overlay_);
  control_->setFixedSize(kWidth, kControlHeight);
  control_->move(0, kControlTop);
  control_->raise();
  control_->show();

  list_ = new VideoListFormEx(
      ToWeakCallback([this](bool collapse) { SlideList(collapse); }),
      ToWeakCallback(
          [this](const std::string& url, const std::u16string& name) { OnSelectVideo(url, name); }),
      overlay_);
  list_->setFixedSize(kListWidth, kControlTop);
  list_->move(kListCollapsed);
  list_->show();
  list_->raise();
  list_->installEventFilter(this);
  list_animation_ = new QPropertyAnimation(list_, "pos", this);
  list_animation_->setDuration(500);
  // Later slides refresh the mask through the event filter; this call sets it for the collapsed
  // list before any slide has run.
  UpdateOverlayMask();

  lb_title_ = MakeLabel("lb_text_51", this, QSize(400, 33));
  lb_title_->move(20, 7);
  lb_title_->raise();
  btn_min_ = MakeTitleButton(this, "btn_video_min_500", 924);
  btn_close_ = MakeTitleButton(this, "btn_video_close_500", 962);

  connect(btn_close_, &QPushButton::clicked, this, &VideoPlayerFormEx::SlotClickedBtn);
  connect(btn_min_, &QPushButton::clicked, this, &VideoPlayerFormEx::SlotClickedBtn);
  connect(this, &VideoPlayerFormEx::SignalRefreshTimeLabel, this,
          &VideoPlayerFormEx::SlotRefreshTimeLabel);
  connect(this, &VideoPlayerFormEx::SignalSliderEnabledValid, this,
          &VideoPlayerFormEx::SlotSliderEnableValid);
}

// An empty URL gets a timed message and never enters the playlist. Without auto-play the video is
// only listed, and nothing is opened until the user chooses.
void VideoPlayerFormEx::AddVideo(const VideoPlayItem& item) {
  if (item.url.empty()) {
    ShowTimedMsgBox(u"视频播放地址为空", kHint, 3);
    return;
  }
  list_->AddItem(item);
  UpdatePrevNextButtons();
  if (VideoAutoPlay()) {
    PlayIndex(list_->TargetPosition());
  }
}

// The position counts from one, the list's rows from zero.
void VideoPlayerFormEx::PlayIndex(int position) {
  list_->SelectRow(position - 1);
  PlayCurrentItem();
}

void VideoPlayerFormEx::PlayCurrentItem() {
  const VideoPlayItem item = list_->CurrentItem();
  // Must be set before PlayUrl, which takes the title from this field and not from an argument.
  current_name_ = item.name;
  PlayUrl(item.url);
}

void VideoPlayerFormEx::PlayUrl(const std::string& url) {
  view_->repaint();
  control_->SetSliderEnabled(true);
  lb_title_->setText(QString::fromStdU16String(current_name_));
  view_->Open(url, 0);
  // The bar shows paused until the view reports kOpened, where auto-play may switch it to playing.
  control_->SetPaused();
  UpdatePrevNextButtons();
}

void VideoPlayerFormEx::UpdatePrevNextButtons() {
  control_->SetPlayEnabled(true);
  control_->SetPreviousEnabled(!list_->IsFirst());
  control_->SetNextEnabled(!list_->IsLast());
}

void VideoPlayerFormEx::OnViewEvent(VideoView::Event event) {
  switch (event) {
    case VideoView::Event::kOpened: {
      // The view counts in milliseconds and the bar in whole seconds, so a length of 125900 gives
      // 125.
      const int64_t seconds = view_->GetDuration() / 1000;
      control_->SetCurrentTime(0);
      control_->SetTotalTime(seconds);
      control_->SetSliderValue(0);
      control_->SetSliderMaximum(static_cast<int>(seconds));
      control_->SetPlayEnabled(true);
      if (VideoAutoPlay()) {
        view_->Play();
        control_->SetPlaying();
        StartRefreshTimer();
        UpdatePrevNextButtons();
      }
      break;
    }
    case VideoView::Event::kOpenFailed:
      ShowTimedMsgBox(u"打开视频失败！", kHint, 3);
      // SeekToSecond shows the playing state and starts the refresh, so SetPaused and Cancel have
      // to come after it to undo both.
      SeekToSecond(0);
      control_->SetCurrentTime(0);
      control_->SetSliderValue(0);
      control_->SetPaused();
      refresh_flag_.Cancel();
      break;
    case VideoView::Event::kEnded:
      SlotPause();
      control_->SetCurrentTime(0);
      control_->SetSliderValue(0);
      // The flag is shared with ShowVideoPlayer, so a video opened after this one ended waits for
      // Play until the flag is set again.
      VideoAutoPlay() = false;
      break;
    case VideoView::Event::kSnapshot:
      break;
  }
}

void VideoPlayerFormEx::SeekToSecond(int seconds) {
  control_->SetCurrentTime(seconds);
  control_->SetSliderMaximum(static_cast<int>(view_->GetDuration() / 1000));
  StartRefreshTimer();
  control_->SetPlaying();
  // Widened before multiplying, because more than 2147483 seconds would overflow a 32-bit int once
  // turned into milliseconds; second 90 becomes 90000.
  view_->Seek(static_cast<int64_t>(seconds) * 1000);
}

void VideoPlayerFormEx::OnControlAction(VideoControlFormEx::Action action) {
  switch (action) {
    case VideoControlFormEx::Action::kPlay:
      SlotPlay();
      break;
    case VideoControlFormEx::Action::kPause:
      SlotPause();
      break;
    case VideoControlFormEx::Action::kNext:
      SlotNext();
      break;
    case VideoControlFormEx::Action::kPrevious:
      SlotPre();
      break;
  }
}

void VideoPlayerFormEx::SlotPlay() {
  view_->Play();
  control_->SetPlaying();
  StartRefreshTimer();
  UpdatePrevNextButtons();
}

void VideoPlayerFormEx::SlotPause() {
  control_->SetPaused();
  view_->Pause();
  refresh_flag_.Cancel();
}

void VideoPlayerFormEx::SlotNext() {
  list_->SelectNext();
  PlayCurrentItem();
}

void VideoPlayerFormEx::SlotPre() {
  list_->SelectPrevious();
  PlayCurrentItem();
}

void VideoPlayerFormEx::OnSelectVideo(const std::string& url, const std::u16string& name) {
  current_name_ = name;
  PlayUrl(url);
}

void VideoPlayerFormEx::StartRefreshTimer() {
  // Opening, seeking and playing all come here, so the earlier repeating task is cancelled first;
  // otherwise each call would add another one ticking beside it.
  refresh_flag_.Cancel();
  PostRepeatedOnGui(
      kThreadUiHelper, refresh_flag_, [this] { emit SignalRefreshTimeLabel(); }, kRefreshPeriodUs);
}

void VideoPlayerFormEx::SlotRefreshTimeLabel() {
  // A tick can still come while the view is closed or not playing, and must not change the times
  // shown then.
  if (!view_->IsOpened() || !view_->IsPlaying()) {
    return;
  }
  // Rounds down and adds one, so position 4200 shows second 5. The slider takes the same value,
  // but only while the bar says it is following playback.
  const int64_t shown = view_->GetPosition() / 1000 + 1;
  control_->SetCurrentTime(shown);
  control_->SetTotalTime(view_->GetDuration() / 1000);
  if (control_->IsFollowingPlayback()) {
    control_->SetSliderValue(static_cast<int>(shown));
  }
}

void VideoPlayerFormEx::SlotSliderEnableValid() { control_->SetSliderEnabled(true); }

void VideoPlayerFormEx::SlideList(bool collapse) {
  // The start is a fixed end position, not the list's present one, so a slide asked for halfway
  // through another jumps to that end first.
  list_animation_->setStartValue(collapse ? kListOpen : kListCollapsed);
  list_animation_->setEndValue(collapse ? kListCollapsed : kListOpen);
  list_animation_->start();
}

// Serves both title buttons and tells them apart by sender(), so a direct call does nothing.
// Closing only hides the window, and no close event follows; the playlist, bar, refresh and view
// are therefore reset here for the next ShowVideoPlayer, which can find the same window again.
void VideoPlayerFormEx::SlotClickedBtn() {
  if (sender() == btn_close_) {
    hide();
    overlay_->hide();
    list_->Reset();
    list_->move(kListCollapsed);
    control_->Reset();
    refresh_flag_.Cancel();
    view_->Close();
  } else if (sender() == btn_min_) {
    showMinimized();
  }
}

void VideoPlayerFormEx::RaiseOverlay() {
  overlay_->raise();
  raised_ = true;
}

void VideoPlayerFormEx::LowerOverlay() {
  overlay_->lower();
  raised_ = false;
}

void VideoPlayerFormEx::LowerOverlayIfCursorLeft() {
  // Both sides are in screen coordinates, since the player is a top-level window.
  if (!frameGeometry().contains(QCursor::pos())) {
    LowerOverlay();
  }
}

void VideoPlayerFormEx::RaiseOverlayIfActive() {
  // Hovering over the player while another window is active leaves the overlay as it is.
  if (isActiveWindow() && !raised_) {
    RaiseOverlay();
  }
}

void VideoPlayerFormEx::UpdateOverlayMask() {
  // Both rectangles are relative to the overlay, their parent, which is also what its mask is
  // measured in.
  QRegion region(control_->geometry());
  region += list_->geometry();
  overlay_->setMask(region);
}

bool VideoPlayerFormEx::eventFilter(QObject* watched, QEvent* event) {
  // The slide animation changes the list's position step by step, and the mask must follow each
  // move or the list would be clipped to its old place.
  if (watched == list_ && event->type() == QEvent::Move) {
    UpdateOverlayMask();
  } else if (watched == overlay_) {
    switch (event->type()) {
      case QEvent::Enter:
        RaiseOverlayIfActive();
        break;
      case QEvent::Leave:
        LowerOverlayIfCursorLeft();
        break;
      case QEvent::MouseButtonPress:
        mousePressEvent(static_cast<QMouseEvent*>(event));
        break;
      default:
        break;
    }
  }
  return BaseWindow::eventFilter(watched, event);
}

void VideoPlayerFormEx::mousePressEvent(QMouseEvent* event) {
  if (event->pos().y() <= kDragRows) {
    Drag().Press(event);
  }
  if (!raised_) {
    RaiseOverlay();
  }
  QWidget::mousePressEvent(event);
}

void VideoPlayerFormEx::mouseMoveEvent(QMouseEvent* event) {
  Drag().Move(event);
  // While a button is held, moves also arrive from outside the window, and those must not raise
  // the overlay.
  if (rect().contains(event->pos()) && !raised_) {
    RaiseOverlay();
  }
}

void VideoPlayerFormEx::mouseReleaseEvent(QMouseEvent* /*event*/) {
  Drag().Release();
  RaiseOverlay();
}

void VideoPlayerFormEx::enterEvent(QEvent* /*event*/) { RaiseOverlayIfActive(); }

void VideoPlayerFormEx::leaveEvent(QEvent* /*event*/) { LowerOverlayIfCursorLeft(); }

void VideoPlayerFormEx::showEvent(QShowEvent* event) {
  BaseWindow::showEvent(event);
  // Closing hides the overlay explicitly, and Qt does not show such a child again with its parent.
  // The null test covers a show that comes before InitWindow.
  if (event->type() == QEvent::Show && overlay_ != nullptr) {
    overlay_->show();
  }
}

void VideoPlayerFormEx::closeEvent(QCloseEvent* event) {
  refresh_flag_.Cancel();
  BaseWindow::closeEvent(event);
}

void ShowVideoPlayer(const VideoPlayItem& item, bool auto_play) {
  const std::u16string name = VideoPlayerFormEx::kWindowName;
  auto* player =
      qobject_cast<VideoPlayerFormEx*>(WindowRegistry::GetInstance().GetWindow(name, name));
  if (player != nullptr) {
    player->activateWindow();
  } else {
    player = new VideoPlayerFormEx(nullptr);
    player->Create();
  }
  player->show();
  player->RaiseOverlay();
  // Set before AddVideo, which reads the flag to decide whether to open the video at once;
  // OnViewEvent reads it again when the view has opened.
  VideoAutoPlay() = auto_play;
  player->AddVideo(item);
}
