/*
 * Draws and steers the group-class window from a child widget: title bar, dragging, maximising,
 * overlays and boxes. An event filter on the window lets the frame paint its background, notice
 * minimising and receive the pen's window messages, which it forwards through hooks. The loading
 * page, network label and boxes are children of the window rather than of the frame, so the frame
 * places them by hand when its size changes. Hooks and callbacks that reach the panels are held
 * back once the window is closing.
 */
#include "classroom/ui/frame/classroom_frame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>

#include "classroom/ui/main_classroom_form_ex.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/mission_info.h"
#include "lesson/window/ui/after_class_box.h"
#include "lesson/window/ui/mission_box.h"
#include "platform/os/window_message.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kFrameButtonSize = 23;
constexpr int kFrameLogoWidth = 108;
constexpr int kFrameLogoHeight = 18;
constexpr int kFrameNetStateRight = 590;
constexpr int kFrameNetStateTop = 98;
// The device check's kind for a group class, on the Agora engine.
constexpr int kFrameDeviceCheckKind = 2;
constexpr int kFrameDeviceCheckEngine = 0;

}  // namespace

ClassroomFrame::ClassroomFrame(MainClassroomFormEx* window) : QWidget(window), window_(window) {
  ui_.SetupUi(this);
  // The frame draws the window's one-pixel border with its own outer layout.
  if (QLayout* outer = window_->layout()) {
    outer->setContentsMargins(0, 0, 0, 0);
  }
  ui_.lb_title_note->setText(QObject::tr("MAIN_CLASSROOM_LB_TITLE_NOTE"));
  // The minimum is set on the window, not on the frame inside it. RestoreUnderCursor uses the same
  // size for the restored window.
  window_->setMinimumSize(kMinimumWidth, kMinimumHeight);

  loading_ = new LoadingPage(window_);
  loading_->move(6, 52);
  loading_->setFixedSize(kMinimumWidth, 634);
  loading_->ShowLoading(false, 0, 0, kLoadingDelayMs);

  ui_.layout_content->setSpacing(0);
  net_state_ = new QLabel(window_);
  net_state_->setFixedWidth(kNetStateWidth);
  net_state_->setObjectName("lb_text_353");
  net_state_->hide();

  ui_.wid_title->setFixedHeight(kTitleHeight);
  ui_.lb_logo->setFixedSize(kFrameLogoWidth, kFrameLogoHeight);
  for (QPushButton* button : {ui_.btn_min, ui_.btn_close, ui_.btn_max}) {
    button->setFixedSize(kFrameButtonSize, kFrameButtonSize);
    button->setCursor(Qt::PointingHandCursor);
  }
  InitStyleNames();

  connect(ui_.btn_min, &QPushButton::clicked, this, &ClassroomFrame::SlotOnBtnMinClicked);
  connect(ui_.btn_max, &QPushButton::clicked, this, &ClassroomFrame::SlotOnBtnMaxClicked);
  connect(ui_.btn_close, &QPushButton::clicked, window_,
          &MainClassroomFormEx::SlotOnBtnCloseClicked);
  // The pen's focus follows the application's activation.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          &ClassroomFrame::OnApplicationStateChanged);
  window_->installEventFilter(this);
}

ClassroomFrame::~ClassroomFrame() { window_->removeEventFilter(this); }

void ClassroomFrame::InitStyleNames() {
  window_->setObjectName("wid_main");
  ui_.wid_title->setObjectName("wid_14");
  ui_.fr_main->setObjectName("fr_4");
  ui_.lb_logo->setObjectName("lb_logo_white");
  ui_.lb_title_note->setObjectName("lb_text_28");
  ui_.btn_min->setObjectName("btn_min_300");
  ui_.btn_close->setObjectName("btn_close_300");
  ui_.btn_max->setObjectName("btn_max_300");
  ui_.lb_title->setObjectName("lb_text_31");
}

void ClassroomFrame::SetCourseTitle(const std::u16string& title) {
  window_->setWindowTitle(QString::fromStdU16String(title));
  ui_.lb_title->setText(QString::fromStdU16String(title));
}

void ClassroomFrame::SlotOnBtnMinClicked() { window_->showMinimized(); }

void ClassroomFrame::SlotOnBtnMaxClicked() {
  ui_.verticalLayout_7->setContentsMargins(1, 1, 1, 1);
  if (window_->isMaximized()) {
    window_->showNormal();
  } else {
    window_->showMaximized();
  }
}

// A press in the title band arms the drag and records the grab point, which mouseMoveEvent keeps
// under the cursor. Presses elsewhere or with another button are swallowed without arming it.
void ClassroomFrame::mousePressEvent(QMouseEvent* event) {
  // Taken here, so the base window's own drag never starts.
  event->accept();
  if (event->button() != Qt::LeftButton) {
    return;
  }
  drag_origin_ = event->pos();
  if (drag_origin_.y() <= kTitleBand) {
    dragging_ = true;
  }
}

void ClassroomFrame::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  event->accept();
}

void ClassroomFrame::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!dragging_) {
    return;
  }
  // A maximised window is first restored under the cursor; the drag goes on with the next move,
  // from the grab point set there.
  if (window_->isMaximized()) {
    RestoreUnderCursor(event->globalPos());
    return;
  }
  window_->move(window_->pos() + event->pos() - drag_origin_);
}

void ClassroomFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  drag_origin_ = event->pos();
  if (drag_origin_.y() <= kTitleBand) {
    if (window_->isMaximized()) {
      RestoreUnderCursor(event->globalPos());
    } else {
      // A maximised window drops the one-pixel border; RestoreUnderCursor brings it back.
      ui_.verticalLayout_7->setContentsMargins(0, 0, 0, 0);
      window_->showMaximized();
    }
  }
  QWidget::mouseDoubleClickEvent(event);
}

// Maps the cursor's share of the screen width onto kRestoreSpan, so a grab far to the right stays
// far to the right in the smaller window. With the cursor at 480 of 1920 the result is a quarter
// of the span. An unknown width gives 0 instead of a division by zero.
int ClassroomFrame::RestoreOffset(int cursor_x, int available_width) {
  if (available_width <= 0) {
    return 0;
  }
  return static_cast<int>(static_cast<double>(cursor_x) / available_width * kRestoreSpan);
}

void ClassroomFrame::RestoreUnderCursor(const QPoint& global) {
  ui_.verticalLayout_7->setContentsMargins(1, 1, 1, 1);
  QScreen* screen = QGuiApplication::primaryScreen();
  const int available_width = screen ? screen->availableGeometry().width() : 0;
  // Leaving the maximised state comes before setGeometry, so that the geometry given below is the
  // one that stays.
  window_->showNormal();
  const int offset = RestoreOffset(global.x(), available_width);
  // Matches the geometry set next: with the cursor at 960 and an offset of 400 the left edge goes
  // to 560, so the cursor sits at (400, 0) in the window and the drag continues without a jump.
  drag_origin_ = QPoint(offset, 0);
  window_->setGeometry(global.x() - offset, global.y(), kMinimumWidth, kMinimumHeight);
}

void ClassroomFrame::resizeEvent(QResizeEvent* event) {
  PlaceOverlays();
  QWidget::resizeEvent(event);
}

// A minimised window has no useful size, so the overlays keep their places until it returns.
// Otherwise the loading page has a 6 pixel inset, 1188 wide in a window of 1200, which falls away
// when maximised. The network label keeps its distance from the right edge: 1200 - 590 = 610.
void ClassroomFrame::PlaceOverlays() {
  if (window_->isMinimized()) {
    return;
  }
  const int width = window_->width();
  const int height = window_->height();
  if (window_->isMaximized()) {
    loading_->move(0, 48);
    loading_->setFixedSize(width, height - kTitleHeight);
  } else {
    loading_->move(6, 48);
    loading_->setFixedSize(width - 12, height - kTitleHeight - 12);
  }
  net_state_->move(width - kFrameNetStateRight, kFrameNetStateTop);
  if (mission_ && mission_->isVisible()) {
    CentreBox(mission_);
  }
}

void ClassroomFrame::CentreBox(QWidget* box) {
  box->move((window_->width() - box->width()) / 2, (window_->height() - box->height()) / 2);
}

// Painting and state changes return false, so the window still handles them itself. A pen message
// is consumed.
bool ClassroomFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) {
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::Paint) {
    PaintWindow();
  } else if (event->type() == QEvent::WindowStateChange) {
    // The new state is already in force when this event arrives, so the test is true on
    // minimising. A capture that was waiting for the window to get out of the way is scheduled
    // then.
    if (window_->isMinimized() && hooks_.capturePending && hooks_.capturePending() &&
        hooks_.scheduleCapture) {
      hooks_.scheduleCapture();
    }
  } else if (event->type() == WindowMessageEvent::EventType()) {
    return HandleWindowMessage(static_cast<WindowMessageEvent*>(event)->Message());
  }
  return false;
}

void ClassroomFrame::PaintWindow() {
  QStyleOption option;
  option.initFrom(window_);
  QPainter painter(window_);
  window_->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, window_);
}

// Checks penData on behalf of the pen hooks. HandleWindowMessage calls penReconnect and penGone on
// the strength of this test, so the three have to be set together: calling an empty std::function
// throws.
bool ClassroomFrame::PanelsReachable() const {
  return hooks_.penData && !MainClassroomFormEx::IsClosing();
}

// Pen messages count as handled even when the panels cannot be reached, so they go no further
// while the window closes.
bool ClassroomFrame::HandleWindowMessage(int message) {
  switch (message) {
    case LessonPenDevice::kPenDataMessage:
      if (PanelsReachable()) {
        hooks_.penData(window_->IsClassStarted());
      }
      return true;
    case LessonPenDevice::kPenReconnectMessage:
      if (PanelsReachable()) {
        hooks_.penReconnect(static_cast<quintptr>(window_->winId()));
      }
      return true;
    case LessonPenDevice::kPenGoneMessage:
      if (PanelsReachable()) {
        hooks_.penGone();
      }
      return true;
    default:
      return false;
  }
}

void ClassroomFrame::OnApplicationStateChanged(Qt::ApplicationState state) {
  if (PanelsReachable() && hooks_.penFocus) {
    hooks_.penFocus(state == Qt::ApplicationActive);
  }
}

void ClassroomFrame::ShowMissionBox() {
  if (mission_) {
    return;
  }
  mission_ = new MissionBox(window_);
  MissionInfo info;
  info.kind = MissionInfo::kQuietClassroom;
  info.price = 0;
  mission_->ShowMission(info);
  // Centred at the size the quiet-classroom text gives it.
  CentreBox(mission_);
  mission_->raise();
}

void ClassroomFrame::ShowAfterClassBox() {
  if (after_class_) {
    return;
  }
  // Leaving now goes through the box, whose close signal runs SlotDelayClose, so the title bar's
  // button is switched off.
  ui_.btn_close->setEnabled(false);
  after_class_ = new AfterClassBox(window_);
  connect(after_class_, &AfterClassBox::SignalClose, window_, &MainClassroomFormEx::SlotDelayClose);
  CentreBox(after_class_);
  after_class_->ShowCourseOver(true);
  after_class_->raise();
}

MissionBox* ClassroomFrame::Mission() const { return mission_; }

AfterClassBox* ClassroomFrame::AfterClass() const { return after_class_; }

bool ClassroomFrame::IsAfterClassBoxShown() const {
  return after_class_ && after_class_->isVisible();
}

void ClassroomFrame::OnRoomLeft() {
  if (after_class_) {
    after_class_->SetUploadFinished(true);
  }
}

// Needs joined channels, or a toast says so, and then a ready chat channel and a device check to
// open; if one of the latter is lacking, nothing happens.
void ClassroomFrame::ShowDeviceSettings() {
  if (!window_->ChannelsJoined()) {
    ShowToast(QObject::tr("CLASSROOM_VCHAT_NOT_INIT_MSGTOAST").toStdU16String(), kToastSeconds);
    return;
  }
  const LessonWindowPorts& ports = GetLessonWindowPorts();
  if (!hooks_.chatChannelReady || !hooks_.chatChannelReady() || !ports.show_device_detect) {
    return;
  }
  // The check ends at a time of the user's choosing, when the frame may be gone or the class
  // closing. The guard turns null with the frame, and the conditions are tested again before the
  // camera restarts.
  QPointer<ClassroomFrame> guard(this);
  ports.show_device_detect(kFrameDeviceCheckKind, kFrameDeviceCheckEngine, [guard] {
    if (!guard || MainClassroomFormEx::IsClosing() || !guard->hooks_.chatChannelReady ||
        !guard->hooks_.chatChannelReady() || !guard->hooks_.restartCamera) {
      return;
    }
    guard->hooks_.restartCamera(guard->hooks_.videoWinId ? guard->hooks_.videoWinId() : 0);
  });
}

void ClassroomFrame::ShowLoading(bool show, const std::u16string& text) {
  // An empty text leaves the previous one in place, and hiding ignores the text.
  if (show && !text.empty()) {
    loading_->SetLoadingText(text, "lb_text_28");
  }
  // Not raised: the boxes laid over the window later (the after-class box with its OK while
  // the room is left) stay above it and keep their clicks.
  loading_->ShowLoading(show, 0, 0, kLoadingDelayMs);
}

void ClassroomFrame::ShowNetState(const std::u16string& text) {
  net_state_->setText(QString::fromStdU16String(text));
  net_state_->setVisible(!text.empty());
  if (!text.empty()) {
    // Raised so that siblings added to the window later do not cover it.
    net_state_->raise();
  }
}

void ClassroomFrame::SetCloseEnabled(bool enabled) { ui_.btn_close->setEnabled(enabled); }
