/*
 * Connects a digital pen to a small drawing pad and routes the pen's window messages. StartTest
 * only arms a delay; when it fires, ConnectPen hands the top-level window and the pad to the pen
 * manager, and pen_connected_ then lets messages through HandlePenMessage. They arrive through
 * eventFilter when the page stands inside another window and through event when the page is the
 * window itself. StopTest cancels the delay, refuses further messages and applies a clearing
 * operation to the pad.
 */
#include "settings/ui/white_board_setting_form_ex.h"

#include <QGuiApplication>
#include <QVBoxLayout>

#include "foundation/widgets/draw_op_info.h"
#include "lesson/board/board_params.h"
#include "lesson/board/ui/draw_board.h"
#include "platform/os/window_message.h"
#include "settings/digital_pen_manager.h"
#include "ui_kit/delay_timer.h"

namespace {

constexpr int kClearPageOp = 5;

}  // namespace

WhiteBoardSettingFormEx::WhiteBoardSettingFormEx(QWidget* parent,
                                                 std::unique_ptr<DelayTimer> connect_timer)
    : QWidget(parent),
      frame_(this),
      connect_timer_(connect_timer ? std::move(connect_timer) : std::make_unique<QtDelayTimer>()) {
  BuildForm();
  connect_timer_->SetTimeout([this] {
    // Stopped first, so one StartTest leads to one connection even if the timer repeats.
    connect_timer_->Stop();
    SlotDelayConnect();
  });
  // The application's activation stands in for the window system's message.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this] { HandlePenMessage(kActivateAppMessage); });
}

WhiteBoardSettingFormEx::~WhiteBoardSettingFormEx() = default;

void WhiteBoardSettingFormEx::BuildForm() {
  auto* wid_whiteboard = new QFrame(this);
  wid_whiteboard->setObjectName("wid_9");
  // The extra 2 make room for the layout's 1 pixel margins: 272 by 194 outside leaves 270 by 192
  // for the pad.
  wid_whiteboard->setFixedSize(kPadWidth + 2, kPadHeight + 2);
  auto* layout_whiteboard = new QVBoxLayout(wid_whiteboard);
  layout_whiteboard->setContentsMargins(1, 1, 1, 1);
  BoardParams params;
  params.width = kPadWidth;
  params.height = kPadHeight;
  params.drawingEnabled = true;
  pad_ = new DrawBoard(params, wid_whiteboard);
  pad_->SetDrawingEnabled(true);
  layout_whiteboard->addWidget(pad_);
  frame_.AddGroup(QObject::tr("WHITE_BOARD_SETTING_LB_TITLE_CAMERA"), wid_whiteboard);
  frame_.AddHints(
      {QObject::tr("WHITE_BOARD_SETTING_LB_HINT"), QObject::tr("WHITE_BOARD_SETTING_LB_HINT1"),
       QObject::tr("WHITE_BOARD_SETTING_LB_HINT2"), QObject::tr("WHITE_BOARD_SETTING_LB_HINT3"),
       QObject::tr("WHITE_BOARD_SETTING_LB_HINT4")});
}

void WhiteBoardSettingFormEx::StartTest() { connect_timer_->Start(kConnectDelayMs); }

// A failed connection is the pen manager's to report; the page still listens.
void WhiteBoardSettingFormEx::SlotDelayConnect() {
  ConnectPen();
  // Raised after ConnectPen, so messages handled during that call are still refused.
  pen_connected_ = true;
}

// The pen's messages go to the window the page stands in, which passes them on:
// a native window of the page's own stopped the settings page's tab bar from
// repainting.
bool WhiteBoardSettingFormEx::ConnectPen() {
  QWidget* receiver = window();
  if (receiver != this) {
    // Installing the same filter again does not double it, which matters because a reconnect
    // message comes through here too.
    receiver->installEventFilter(this);
  }
  return DigitalPenManager::GetInstance()->Connect2Pen(receiver->winId(), pad_);
}

void WhiteBoardSettingFormEx::StopTest() {
  // Stopped before the flag drops, so a pending connection cannot raise it again.
  connect_timer_->Stop();
  pen_connected_ = false;
  DrawOpInfo clear;
  clear.type = kClearPageOp;
  pad_->ApplyTeacherDrawOps({clear}, true);
}

bool WhiteBoardSettingFormEx::HandlePenMessage(int message) {
  if (!pen_connected_) {
    // Refused messages go on to the normal event handling.
    return false;
  }
  switch (message) {
    case kActivateAppMessage:
      DigitalPenManager::GetInstance()->SetFocus(true);
      return true;
    case DigitalPenManager::kPenDataMessage:
      DigitalPenManager::GetInstance()->HandlerEvent(true);
      return true;
    case DigitalPenManager::kPenReconnectMessage:
      // The message counts as handled whether or not the connection succeeds.
      ConnectPen();
      return true;
    case DigitalPenManager::kPenStateMessage:
      // Swallowed without further action.
      return true;
    default:
      return false;
  }
}

bool WhiteBoardSettingFormEx::eventFilter(QObject* watched, QEvent* event) {
  // The type check guards the cast, and HandlePenMessage stands last because it acts on the
  // message as well as testing it.
  if (watched == window() && event->type() == WindowMessageEvent::EventType() &&
      HandlePenMessage(static_cast<WindowMessageEvent*>(event)->Message())) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool WhiteBoardSettingFormEx::event(QEvent* event) {
  if (event->type() == WindowMessageEvent::EventType() &&
      HandlePenMessage(static_cast<WindowMessageEvent*>(event)->Message())) {
    return true;
  }
  return QWidget::event(event);
}
