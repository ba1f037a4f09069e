/*
 * Runs the grid window of student videos. The member model's notices are brought to the GUI
 * thread, sent out again as the window's own signals, and end in slots that update the cells. A
 * cell's enlarge signal opens the magnify window, whose return signal sets the student's video
 * status in the model. Three process-wide marks steer the window's life: whether it is closing,
 * whether closing is permitted, and whether the loading overlay is up. The cells' covers are
 * placed in screen coordinates, so the window has to move and close them itself.
 */
#include "classroom/ui/video/multi_video_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QThread>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "classroom/ui/video/magnify_video_form.h"
#include "classroom/ui/video/multi_video_item.h"
#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/window_class_names.h"
#include "service/api/api_bury_point.h"
#include "ui_kit/delay_timer.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"
#include "ui_kit/window_stacking.h"

namespace {

constexpr int kVideoGridLoadingDelayMs = 500;

// The window's process-wide marks; GUI thread only.
bool g_video_window_closing = false;
// Cleared by each new window and set only by CloseVideoWindow; closeEvent refuses to close without
// it.
bool g_video_window_close_allowed = false;
bool g_video_loading_shown = false;

// A notice on the GUI thread is dealt at once, so that a cell holds the model's
// record before its button's next step; one from a task thread is handed over,
// and the window's guard is checked where the window is deleted.
ClassroomMemberManager::MemberCallback VideoGridOnGuiThread(
    std::function<void(const ClassMemberInfo&)> notice) {
  return [notice](const ClassMemberInfo& member) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
      notice(member);
    } else {
      // The record is captured by value, since the reference may be gone when the posted call
      // runs.
      PostToGui([notice, member] { notice(member); });
    }
  };
}

}  // namespace

MultiVideoForm* MultiVideoForm::GetVideoWindow() {
  return qobject_cast<MultiVideoForm*>(WindowRegistry::GetInstance().GetWindow(
      window_class_names::kMultiVideoForm, window_class_names::kMultiVideoForm));
}

MultiVideoForm* MultiVideoForm::ShowVideoWindow(bool loading) {
  MultiVideoForm* window = GetVideoWindow();
  if (window == nullptr) {
    window = new MultiVideoForm;
    window->Create();
    // The grid belongs to the class: a click on the board must not bury it.
    if (MainClassroomFormEx* classroom = MainClassroomFormEx::GetMainClassroomWindow()) {
      KeepAboveOwner(window, classroom);
    }
  }
  // The end of an earlier window leaves this mark set, and while it stands, status notices and the
  // end of loading are ignored.
  g_video_window_closing = false;
  // A grid the teacher minimised comes back with the next video.
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  if (loading) {
    window->StartLoading();
  }
  return window;
}

bool MultiVideoForm::NeedsVideoLoading() {
  MultiVideoForm* window = GetVideoWindow();
  // Loading is needed with no window, a hidden one, or one whose overlay is still up.
  return window == nullptr || !window->isVisible() || g_video_loading_shown;
}

MultiVideoForm::MultiVideoForm()
    : BaseWindow(nullptr), loading_timer_(std::make_unique<QtDelayTimer>()) {
  // Each class's window is closed only by that class's end, not by the last one's.
  g_video_window_close_allowed = false;
  loading_timer_->SetTimeout([this] { SlotStopLoading(); });
}

MultiVideoForm::~MultiVideoForm() {
  // Set first, so that slots still reached during the teardown return at once.
  g_video_window_closing = true;
  // The overlay goes with the window; a mark left set would keep every later
  // window from showing it and every later opening waiting.
  g_video_loading_shown = false;
  // The enlarged student belongs to this grid; without it the window has no way back.
  if (MagnifyVideoForm* magnify = MagnifyVideoForm::GetMagnifyWindow()) {
    // ResetAndHide emits no signal, so no video status is changed on behalf of a grid that is
    // going away.
    magnify->ResetAndHide();
  }
}

std::u16string MultiVideoForm::GetWindowClassName() const {
  return window_class_names::kMultiVideoForm;
}

std::u16string MultiVideoForm::GetWindowId() const { return window_class_names::kMultiVideoForm; }

bool MultiVideoForm::CloseVideoWindow() {
  // Both marks come before close, because closeEvent runs inside that call and would otherwise
  // ignore it.
  g_video_window_closing = true;
  g_video_window_close_allowed = true;
  return close();
}

void MultiVideoForm::InitWindow() {
  setWindowTitle(GetLiteralText("classroom_vedio"));
  // The grid needs the layout that BuildForm makes, and the overlay is made after both so that it
  // lies above the title and the videos.
  BuildForm();
  BuildVideoGrid();
  loading_page_ = new LoadingPage(frame_);
  loading_page_->move((width() - loading_page_->width()) / 2,
                      (height() - loading_page_->height()) / 2);
  StartLoading();
  // The window filters its own events to notice when it stops being the active one.
  installEventFilter(this);
  RegisterWithMembers();
  // A magnify window can be left over from an earlier grid, whose connection ended with it, so it
  // is linked to this grid here.
  ConnectMagnifyWindow();
  connect(btn_min_, &QPushButton::clicked, this, &QWidget::showMinimized);
  connect(this, &MultiVideoForm::SignalSetVideoStatus, this, &MultiVideoForm::SlotSetVideoStatus);
  connect(this, &MultiVideoForm::SignalSetStuStatus, this, &MultiVideoForm::SlotSetStuStatus);
  ReportBuryPointEvent("OpenClassroomVideo");
}

void MultiVideoForm::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(this);
  frame_->setFrameShape(QFrame::NoFrame);
  frame_->setObjectName("fr_class_video_frame");
  outer->addWidget(frame_);
  auto* column = new QVBoxLayout(frame_);
  column->setSpacing(0);
  // These margins are the 2 and the 1 that ResizeToRows adds to the size of the cells.
  column->setContentsMargins(1, 0, 1, 1);
  wid_title_ = new QWidget(frame_);
  wid_title_->setObjectName("wid_13");
  wid_title_->setAttribute(Qt::WA_StyledBackground);
  wid_title_->setFixedHeight(kTitleHeight);
  auto* title_row = new QHBoxLayout(wid_title_);
  title_row->setSpacing(0);
  title_row->setContentsMargins(10, 0, 20, 0);
  title_row->addStretch();
  btn_min_ = MakeButton("btn_min_300", wid_title_, QSize(23, 23));
  title_row->addWidget(btn_min_);
  column->addWidget(wid_title_);
  wid_videos_ = new QWidget(frame_);
  column->addWidget(wid_videos_);
  // Placed by hand and in no layout, so the full grid can be taller than wid_videos_, which cuts
  // off the unused rows.
  fr_videos_ = new QFrame(wid_videos_);
  fr_videos_->setFrameShape(QFrame::NoFrame);
  layout_videos_ = new QGridLayout(fr_videos_);
  layout_videos_->setSpacing(0);
}

void MultiVideoForm::BuildVideoGrid() {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      auto* cell = new MultiVideoItem;
      cell->SetItemSize(kCellWidth, kCellHeight);
      connect(cell, &MultiVideoItem::SignalShowMaxVideo, this, &MultiVideoForm::SlotShowMaxVideo);
      connect(this, &MultiVideoForm::SignalCloseCover, cell, &MultiVideoItem::SlotCloseCover);
      // Added row by row, so a cell's index in the layout is row * kColumns + column; Cells and
      // RefreshVideos count on that order. The layout also gives the cell its parent.
      layout_videos_->addWidget(cell, row, column);
    }
  }
  layout_videos_->setContentsMargins(0, 0, 0, 0);
  fr_videos_->move(0, 0);
  fr_videos_->setFixedSize(kColumns * kCellWidth, kRows * kCellHeight);
  ResizeToRows(1);
}

void MultiVideoForm::ResizeToRows(int rows) {
  fr_videos_->move(0, 0);
  // Only the visible part changes: the cells keep their size and place, and the rows below are
  // clipped.
  wid_videos_->setFixedSize(kColumns * kCellWidth, rows * kCellHeight);
  setFixedSize(kColumns * kCellWidth + 2, kTitleHeight + 1 + rows * kCellHeight);
}

QList<MultiVideoItem*> MultiVideoForm::Cells() const {
  QList<MultiVideoItem*> cells;
  for (int index = 0; index < layout_videos_->count(); ++index) {
    if (auto* cell = qobject_cast<MultiVideoItem*>(layout_videos_->itemAt(index)->widget())) {
      cells.append(cell);
    }
  }
  return cells;
}

void MultiVideoForm::StartLoading() {
  // A second call while the overlay is up must not restart its timer.
  if (g_video_loading_shown) {
    return;
  }
  g_video_loading_shown = true;
  loading_page_->ShowLoading(true, 0, 0, kVideoGridLoadingDelayMs);
  loading_timer_->Start(kLoadingMs);
}

void MultiVideoForm::SlotStopLoading() {
  loading_timer_->Stop();
  // During closing the overlay stays as it is; the destructor clears the mark.
  if (g_video_window_closing) {
    return;
  }
  g_video_loading_shown = false;
  loading_page_->ShowLoading(false, 0, 0, kVideoGridLoadingDelayMs);
}

void MultiVideoForm::RegisterWithMembers() {
  ClassroomMemberManager* members = ClassroomMemberManager::GetInstance();
  // ToWeakCallback sits inside the thread wrapper, so its check runs on the GUI thread together
  // with the notice.
  removers_ += members->RegVideoStatusCallback(VideoGridOnGuiThread(ToWeakCallback(
      [this](const ClassMemberInfo& member) { emit SignalSetVideoStatus(member); })));
  removers_ += members->RegStuStatusCallback(VideoGridOnGuiThread(
      ToWeakCallback([this](const ClassMemberInfo& member) { emit SignalSetStuStatus(member); })));
}

void MultiVideoForm::ConnectMagnifyWindow() {
  if (MagnifyVideoForm* magnify = MagnifyVideoForm::GetMagnifyWindow()) {
    // UniqueConnection drops a repeated link, since two places call this; a doubled one would set
    // the video status twice per click.
    connect(magnify, &MagnifyVideoForm::SignalVideoRoomIn, this,
            &MultiVideoForm::SlotShowNormalVideo, Qt::UniqueConnection);
  }
}

void MultiVideoForm::SlotSetVideoStatus(const ClassMemberInfo& member) {
  if (!g_video_window_closing) {
    RefreshVideos(member);
  }
}

// Fills cell i from entry i of the model's video list; the notice itself only tells whose video
// has just closed. With A, B and C shown and A closing, a new list of B, C puts B into cell 0.
void MultiVideoForm::RefreshVideos(const ClassMemberInfo& notified) {
  ClassroomMemberManager* members = ClassroomMemberManager::GetInstance();
  const std::vector<ClassMemberInfo> videos = members->GetVideoMembers();
  const int count = static_cast<int>(videos.size());
  const QList<MultiVideoItem*> cells = Cells();
  for (int index = 0; index < kCellCount; ++index) {
    if (index >= cells.size()) {
      LOG_LINE(LV_ERR, u"Unknown Error occurs.");
      break;
    }
    MultiVideoItem* cell = cells[index];
    // Done before the cell takes another student: the stop must act while the cell still holds the
    // old record.
    if (notified.videoStatus == ClassroomMemberManager::kVideoClosed &&
        cell->Member().userId == notified.userId) {
      cell->StopVideo();
      cell->HideMagnifyIfSame();
    }
    if (index < count && videos[index].videoStatus != ClassroomMemberManager::kVideoClosed) {
      cell->SetMemberInfo(videos[index]);
      cell->SetVideoState(videos[index].videoStatus);
    } else {
      cell->SetVideoState(ClassroomMemberManager::kVideoClosed);
    }
  }
  if (!g_video_window_closing) {
    // Keeps the height between one row and kRows. With two columns, for example, 3 videos give (3
    // + 1) / 2 = 2 rows, and no videos still give 1.
    ResizeToRows(std::clamp((count + 1) / kColumns, 1, kRows));
  }
  if (count == 0 || members->CountUsedVideoSlots() == 0) {
    hide();
    // The covers are closed explicitly, not left to follow the hidden grid.
    CloseAllCovers();
  }
}

void MultiVideoForm::SlotSetStuStatus(const ClassMemberInfo& member) {
  // An empty id would match a cell whose record is empty.
  if (g_video_window_closing || member.userId.empty()) {
    return;
  }
  for (MultiVideoItem* cell : Cells()) {
    if (cell->Member().userId == member.userId) {
      cell->SetMicState(member.speakState);
      return;
    }
  }
}

void MultiVideoForm::SlotShowMaxVideo() {
  // sender gives the cell that emitted the signal; in a call made outside a signal it is null, and
  // nothing happens.
  auto* cell = qobject_cast<MultiVideoItem*>(sender());
  if (cell == nullptr) {
    return;
  }
  MagnifyVideoForm* magnify = MagnifyVideoForm::GetMagnifyWindow();
  if (magnify == nullptr) {
    magnify = MagnifyVideoForm::ShowMagnifyWindow();
    if (magnify == nullptr) {
      return;
    }
    // Linked before ShowMember, which can emit SignalVideoRoomIn for a student it replaces.
    ConnectMagnifyWindow();
  }
  magnify->ShowMember(cell->Member());
  magnify->show();
}

void MultiVideoForm::SlotShowNormalVideo(std::string user_id) {
  // The cells are not touched here; they follow when a video status notice reaches RefreshVideos.
  ClassroomMemberManager::GetInstance()->SetVideoStatus(
      user_id, ClassroomMemberManager::kVideoOn, ClassroomMemberManager::kTeacherSide, false);
}

void MultiVideoForm::PlaceCovers() {
  if (g_video_window_closing) {
    return;
  }
  for (MultiVideoItem* cell : Cells()) {
    // A cell's position counts from the top of fr_videos_, below the title bar; adding the title's
    // height makes it a window position, which mapToGlobal turns into a screen one.
    cell->Cover()->move(mapToGlobal(QPoint(cell->x(), cell->y() + wid_title_->height())));
  }
}

void MultiVideoForm::CloseAllCovers() {
  for (MultiVideoItem* cell : Cells()) {
    cell->SlotCloseCover();
  }
}

bool MultiVideoForm::eventFilter(QObject* watched, QEvent* event) {
  // When the window stops being active, the signal reaches each cell's SlotCloseCover; the event
  // itself still goes on to the base class.
  if (watched == this && event->type() == QEvent::ActivationChange && !isActiveWindow()) {
    emit SignalCloseCover();
  }
  return BaseWindow::eventFilter(watched, event);
}

void MultiVideoForm::closeEvent(QCloseEvent* event) {
  if (!g_video_window_close_allowed) {
    // Only the end of the class closes the grid; the teacher can minimise it.
    event->ignore();
    return;
  }
  BaseWindow::closeEvent(event);
}

void MultiVideoForm::showEvent(QShowEvent* event) {
  BaseWindow::showEvent(event);
  // Later shows leave the covers where they are; a drag places them anew.
  if (!shown_once_) {
    shown_once_ = true;
    PlaceCovers();
  }
}

void MultiVideoForm::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  BaseWindow::mousePressEvent(event);
}

void MultiVideoForm::mouseMoveEvent(QMouseEvent* event) {
  moved_ = true;
  BaseWindow::mouseMoveEvent(event);
}

void MultiVideoForm::mouseReleaseEvent(QMouseEvent* event) {
  // Only a press followed by a move counts as a drag, and the covers are placed once at its end,
  // not at each move.
  if (pressed_ && moved_) {
    pressed_ = false;
    moved_ = false;
    PlaceCovers();
  }
  BaseWindow::mouseReleaseEvent(event);
}
