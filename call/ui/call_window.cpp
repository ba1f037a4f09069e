/*
 * Runs the dialog of one call from ringing to closing. Button clicks, controller signals and the
 * time-out each lead to a slot that updates the display, tells the controller and the hooks, and
 * ends in FinishCall, which takes effect once and schedules the close. Three fields steer this:
 * accepted_ tells a call being joined from a ringing one, finished_ shuts out later events, and
 * end_reason_ holds what ReportEndReason sends. A slot must therefore set accepted_ and
 * end_reason_ before it calls ReportEndReason or FinishCall.
 */
#include "call/ui/call_window.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "call/api/call_api.h"
#include "call/ui/call_gif_head_form_ex.h"
#include "call/vexa_invite_manager.h"
#include "foundation/class_online_log_line.h"
#include "foundation/client_log_event.h"
#include "foundation/log_levels.h"
#include "foundation/log_line.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "lesson/core/class_manager.h"
#include "ui_kit/window_registry.h"
#include "ui_kit/window_stacking.h"

namespace {

constexpr int kButtonSize = 58;
constexpr int kWidth = 316;
constexpr int kHeight = 481;
// Ring sounds.
constexpr int kRingNewMessage = 0;
constexpr int kRingConnecting = 1;
constexpr int kRingNoResponse = 2;
constexpr int kRingBusy = 3;
constexpr int kRingRefused = 4;
constexpr int kRingRinging = 5;

}  // namespace

CallWindow::CallWindow(const CallWindowInfo& info, VexaInviteManager* controller, QWidget* parent)
    : BaseWindow(parent), controller_(controller), info_(info) {
  // The connections are made before any widget exists. The slots use head_ and the buttons without
  // a null check, so InitWindow has to run before the controller emits.
  connect(controller_, &InviteManager::SignalCall, this, &CallWindow::SlotCall);
  connect(controller_, &InviteManager::SignalAcceptByPeer, this, &CallWindow::SlotAcceptByPeer);
  connect(controller_, &InviteManager::SignalRejectByPeer, this, &CallWindow::SlotRejectByPeer);
  connect(controller_, &InviteManager::SignalOtherClient, this, &CallWindow::SlotOtherClient);
  connect(controller_, &InviteManager::SignalCallBusy, this, &CallWindow::SlotCallBusy);
  connect(controller_, &InviteManager::SignalPeerEndCall, this, &CallWindow::SlotPeerEndCall);
  connect(controller_, &InviteManager::SignalAcceptMyself, this, &CallWindow::SlotAcceptMyself);
  connect(controller_, &InviteManager::SignalInviteEnd, this, &CallWindow::SlotInviteEnd);
}

CallWindow::~CallWindow() = default;

// Needs frame_ and grid_ to exist. The column also indexes captions_, so it must stay within 0 to
// 3 and match the button order in ShowButtons.
QPushButton* CallWindow::AddButton(int column, const char* object_name, const QString& caption) {
  auto* button = new QPushButton(frame_);
  button->setObjectName(object_name);
  button->setFixedSize(kButtonSize, kButtonSize);
  button->setCursor(Qt::PointingHandCursor);
  auto* label = new QLabel(caption, frame_);
  label->setObjectName("lb_text_5");
  label->setAlignment(Qt::AlignHCenter);
  captions_[column] = label;
  grid_->addWidget(button, 0, column, Qt::AlignHCenter);
  grid_->addWidget(label, 1, column, Qt::AlignHCenter);
  return button;
}

void CallWindow::InitWindow() {
  // A call that rings or connects stays in front until it is answered or ends.
  KeepInFront(this, true);
  setFixedSize(kWidth, kHeight);
  setWindowTitle(QObject::tr("CALL_WINDOW_TITLE"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(this);
  // The margin leaves the shadow 8 pixels on each side of the frame, drawn over the translucent
  // background. The frame gets 316 - 2 * 8 = 300 pixels of width, the fixed width of the head.
  outer->setContentsMargins(8, 8, 8, 8);
  outer->setSpacing(0);
  frame_ = new QFrame(this);
  frame_->setObjectName("fr_1");
  ApplyShadowEffect(GetGreyShadowEffect(0.5), frame_);
  outer->addWidget(frame_);
  auto* column = new QVBoxLayout(frame_);
  head_ = new CallGifHeadFormEx(info_.peerName, info_.peerHeadUrl, frame_);
  head_->setFixedSize(300, 320);
  column->addWidget(head_);
  grid_ = new QGridLayout;
  grid_->setContentsMargins(0, 0, 0, 30);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 8, 0, 0);
  row->addLayout(grid_);
  column->addLayout(row);
  reject_ = AddButton(0, "btn_call_reject", QString::fromUtf8("挂断"));
  accept_ = AddButton(1, "btn_call_accept", QString::fromUtf8("接听"));
  cancel_ = AddButton(2, "btn_call_reject", QString::fromUtf8("取消"));
  confirm_ = AddButton(3, "btn_call_reject", QString::fromUtf8("确定"));

  connect(this, &CallWindow::SignalDelayClose, this, &CallWindow::SlotDelayClose);
  connect(this, &CallWindow::SignalInviteTimeOut, this, &CallWindow::SlotInviteTimeOut);
  connect(this, &CallWindow::SignalDelayPalyRing, this, &CallWindow::SlotDelayPalyRing);
  connect(accept_, &QPushButton::clicked, this, &CallWindow::SlotOnAccept);
  connect(cancel_, &QPushButton::clicked, this, &CallWindow::SlotOnCancel);
  connect(confirm_, &QPushButton::clicked, this, &CallWindow::SlotOnConfirm);
  connect(reject_, &QPushButton::clicked, this, &CallWindow::SlotOnReject);

  // One time-out covers both directions; the branches below differ only in sound, buttons and
  // head.
  StartTimeOut();
  if (info_.outgoing) {
    Ring(kRingConnecting);
    PostOwn(kRingDelayMs, &CallWindow::SignalDelayPalyRing);
    ShowButtons(ButtonSet::kOutgoing);
    SetHead(info_.trial ? CallGifHeadFormEx::kOutgoingTrial : CallGifHeadFormEx::kOutgoing);
  } else {
    Ring(kRingRinging, true);
    ShowButtons(ButtonSet::kIncoming);
    SetHead(CallGifHeadFormEx::kIncoming);
  }
  // Commands that arrive before the lesson window opens are kept for it.
  ClassManager::GetInstance()->BeginCacheMessages();
}

void CallWindow::StartTimeOut() {
  // Cancelling first leaves one live time-out. A call accepted 30 seconds after ringing began
  // drops the one due at 40 seconds and gets a new one due at 70.
  timeout_guard_.Cancel();
  controller_->PostDelayed(
      kInviteTimeoutMs,
      timeout_guard_.ToWeakCallback(ToWeakCallback([this] { emit SignalInviteTimeOut(); })));
}

void CallWindow::PostOwn(int64_t delay_ms, void (CallWindow::*signal)()) {
  // Calling the member pointer emits the signal. The weak callback matters because the window may
  // be gone before the delay is over.
  controller_->PostDelayed(delay_ms, ToWeakCallback([this, signal] { (this->*signal)(); }));
}

void CallWindow::ShowButtons(ButtonSet set) {
  // Entries follow the column order reject, accept, cancel, confirm. kConnecting, for instance,
  // gives true, false, false, false: only the reject button remains, and it then works as hang-up.
  const bool shown[4] = {set == ButtonSet::kIncoming || set == ButtonSet::kConnecting,
                         set == ButtonSet::kIncoming, set == ButtonSet::kOutgoing,
                         set == ButtonSet::kEnded};
  QPushButton* buttons[4] = {reject_, accept_, cancel_, confirm_};
  for (int i = 0; i < 4; ++i) {
    buttons[i]->setVisible(shown[i]);
    captions_[i]->setVisible(shown[i]);
  }
}

void CallWindow::EnableButtons(bool enabled) {
  for (QPushButton* button : {reject_, accept_, cancel_, confirm_}) {
    button->setEnabled(enabled);
  }
}

void CallWindow::SetHead(int state) { head_->SetState(state, info_.trialMinutes); }

void CallWindow::Ring(int type, bool loop) {
  RunCallHook(controller_->Hooks().playRing, "playRing", type, loop);
}

void CallWindow::Report(const char* event) const {
  ClientLogEvent log_event;
  log_event.type = "Im";
  log_event.content = event;
  // Any invite method other than Agora is reported as Netease.
  log_event.source = controller_->GetInviteMethod() == kNetworkAgora ? "Agora" : "Netease";
  log_event.bizId = std::to_string(call_id_);
  SendClientLogEvent(log_event);
}

void CallWindow::ActionIm(bool flag, const char* action) const {
  RunCallHook(controller_->Hooks().actionIm, "actionIm", call_id_, flag, action);
}

void CallWindow::SlotCall(std::string channel, int code) {
  // Success changes nothing here, as the call keeps ringing until it is answered; only a failed
  // start ends it.
  if (code == 0) {
    return;
  }
  LOG_LINE(LV_ERR, u"CallWindow::SlotCall call failed.channel_id: {0}, res_code: {1}")
      .AppendString(channel)
      .AppendInt64(code);
  Ring(kRingNewMessage);
  ShowButtons(ButtonSet::kEnded);
  SetHead(CallGifHeadFormEx::kHungUp);
  FinishCall();
}

// Shared end of both acceptance signals. If the lesson can't be entered or the call is already
// finished, it returns before touching anything, so a repeated acceptance doesn't enter twice. The
// log line carries the peer, which is empty when the user accepted.
void CallWindow::EnterLesson(const std::string& peer, const char* event,
                             const std::u16string& line) {
  if (!controller_->CanEnterLesson() || finished_) {
    return;
  }
  controller_->EnterOnlineClass(peer);
  Report(event);
  RunCallHook(controller_->Hooks().stopRing, "stopRing");
  ShowButtons(ButtonSet::kEnded);
  SetHead(CallGifHeadFormEx::kConnecting);
  // Set before FinishCall, which would otherwise hang up the invitation and, for an incoming call,
  // record it as missed.
  accepted_ = true;
  end_reason_ = kAccepted;
  CLASS_ONLINE_LOG_LINE(CLT_CALL, line).AppendText(peer);
  FinishCall();
}

void CallWindow::SlotAcceptByPeer(std::string peer) {
  EnterLesson(peer, "StuImAccepted",
              u"CallWindow::SlotAcceptByPeer connect success Peer accept {0}");
}

void CallWindow::SlotAcceptMyself() {
  EnterLesson(std::string(), "TeaImAccepted", u"CallWindow::SlotAcceptMyself myself accept{0}");
}

void CallWindow::SlotRejectByPeer(std::string) {
  ShowButtons(ButtonSet::kEnded);
  SetHead(CallGifHeadFormEx::kBusyOrRejected);
  Report("StuImRejected");
  // The reason has to be in place before ReportEndReason, which sends the current value and does
  // so once.
  end_reason_ = kRejected;
  Ring(kRingRefused);
  ReportEndReason();
  FinishCall();
}

void CallWindow::SlotCallBusy() {
  Ring(kRingBusy);
  ShowButtons(ButtonSet::kEnded);
  SetHead(CallGifHeadFormEx::kBusyOrRejected);
  end_reason_ = kBusy;
  ActionIm(false, "busy");
  FinishCall();
}

void CallWindow::SlotPeerEndCall() {
  Ring(kRingNewMessage);
  ShowButtons(ButtonSet::kEnded);
  SetHead(CallGifHeadFormEx::kHungUp);
  FinishCall();
}

void CallWindow::SlotOtherClient(bool accepted) {
  ShowButtons(ButtonSet::kEnded);
  if (accepted) {
    SetHead(CallGifHeadFormEx::kAcceptedElsewhere);
  } else {
    Ring(kRingRefused);
    SetHead(CallGifHeadFormEx::kRejectedElsewhere);
  }
  FinishCall();
}

void CallWindow::SlotInviteEnd() { controller_->CancelInvite(std::string()); }

void CallWindow::SlotInviteTimeOut() {
  // FinishCall leaves the timer running, so it can still fire in the 4 seconds before the window
  // closes.
  if (finished_) {
    return;
  }
  // Accepted but not finished means that joining outlasted the time-out restarted in SlotOnAccept.
  if (accepted_) {
    LOG_LINE(LV_ERR, u"CallWindow::SlotInviteTimeOut: the accepted call did not connect");
    EndAcceptedCall();
    return;
  }
  end_reason_ = kTimedOut;
  if (info_.outgoing) {
    Ring(kRingNoResponse);
    ActionIm(false, "scholar_wait_timeout");
    Report("TeaLanuchTimeOut");
    ShowButtons(ButtonSet::kEnded);
    SetHead(CallGifHeadFormEx::kTimedOut);
    controller_->HangUpInvite();
    RunCallHook(controller_->Hooks().showTimedBox, "showTimedBox",
                QObject::tr("CALL_WINDOW_UI_TIP_YOUR_STU").toStdU16String(),
                QObject::tr("COMMON_HINT").toStdU16String(), 3);
  } else {
    Ring(kRingNewMessage);
    controller_->EndInvite();
  }
  ReportEndReason();
  FinishCall();
}

void CallWindow::SlotOnAccept() {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallWindow::SlotOnAccept: User clicked btn_accept");
  if (!controller_->CanEnterLesson() || finished_) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallWindow::SlotOnAccept: btn_accept is valid");
  // Set ahead of AcceptCall so that anything ending the call while it runs finds it accepted. The
  // buttons are disabled for the same stretch to keep a second click out.
  accepted_ = true;
  EnableButtons(false);
  if (!controller_->AcceptCall()) {
    // The call was not taken up: the teacher may still refuse it, and the
    // time-out still ends it.
    accepted_ = false;
    EnableButtons(true);
    return;
  }
  end_reason_ = kAccepted;
  ActionIm(true, "scholar_accept");
  Report("TeaImAccept");
  // Joining may never end: the teacher can hang up, and a join that outlasts
  // a fresh time-out ends the call.
  StartTimeOut();
  RunCallHook(controller_->Hooks().stopRing, "stopRing");
  SetHead(CallGifHeadFormEx::kConnecting);
  ShowButtons(ButtonSet::kConnecting);
  EnableButtons(true);
}

void CallWindow::SlotOnReject() {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallWindow::SlotOnReject: User clicked btn_reject");
  if (finished_) {
    return;
  }
  // While an accepted call connects, this button is the hang-up, so the invitation is ended rather
  // than refused.
  if (accepted_) {
    EndAcceptedCall();
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallWindow::SlotOnReject: btn_reject is valid");
  EnableButtons(false);
  controller_->RejectCall();
  end_reason_ = kRejected;
  timeout_guard_.Cancel();
  Report("TeaImReject");
  ActionIm(false, "scholar_decline");
  ReportEndReason();
  FinishCall();
}

void CallWindow::SlotOnCancel() {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallWindow::SlotOnCancel: User clicked btn_cancel");
  if (finished_) {
    return;
  }
  EnableButtons(false);
  if (!info_.outgoing) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallWindow::SlotOnCancel: btn_cancel is valid");
  end_reason_ = kCancelled;
  ActionIm(false, "scholar_cancel");
  Report("TeaLanuchCancel");
  controller_->HangUpInvite();
  ReportEndReason();
  FinishCall();
}

void CallWindow::SlotOnConfirm() {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallWindow::SlotOnConfirm: User clicked btn_confirm");
  if (finished_) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallWindow::SlotOnConfirm: btn_confirm is valid");
  EnableButtons(false);
  FinishCall();
}

void CallWindow::SlotOnClose() {
  if (!finished_) {
    FinishCall();
  }
}

void CallWindow::SlotOnMin() { showMinimized(); }

void CallWindow::SlotDelayPalyRing() { Ring(kRingRinging, true); }

void CallWindow::SlotDelayClose() { CloseWindow(); }

void CallWindow::ReportEndReason() {
  // Only the calling side sends the record message, and only once, whichever slots run afterwards.
  // For an incoming call this does nothing.
  if (!info_.outgoing || end_reason_reported_) {
    return;
  }
  end_reason_reported_ = true;
  controller_->SendCallRecordMessage(end_reason_);
}

// Escape and a close from the window system do what the shown button does.
void CallWindow::EndCall() {
  if (finished_) {
    return;
  }
  if (accepted_) {
    EndAcceptedCall();
  } else if (info_.outgoing) {
    SlotOnCancel();
  } else {
    SlotOnReject();
  }
}

// An accepted call that has not reached the lesson yet: its channels and
// invitation go, and the window ends as a hung-up call.
void CallWindow::EndAcceptedCall() {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallWindow::EndAcceptedCall: hung up before the lesson");
  timeout_guard_.Cancel();
  // FinishCall skips the hang-up and the log upload once accepted_ is set, so both are done here.
  controller_->DestroyChannels();
  controller_->HangUpInvite();
  RunCallHook(controller_->Hooks().uploadCallLog, "uploadCallLog");
  Ring(kRingNewMessage);
  ShowButtons(ButtonSet::kEnded);
  SetHead(CallGifHeadFormEx::kHungUp);
  FinishCall();
}

void CallWindow::FinishCall() {
  // Several paths can end the same call, such as a click followed by the window's close event.
  // Only the first one gets past this check.
  if (finished_) {
    return;
  }
  finished_ = true;
  KeepInFront(this, false);
  // An accepted call keeps its invitation, since the lesson takes over from here or
  // EndAcceptedCall has already hung up.
  if (!accepted_) {
    RunCallHook(controller_->Hooks().uploadCallLog, "uploadCallLog");
    if (!info_.outgoing) {
      Report("TeaImMiss");
      controller_->RecordMissedCall();
    }
    controller_->HangUpInvite();
  }
  // The delay leaves the final state readable for 4 seconds; confirm doesn't shorten it, Escape
  // does.
  PostOwn(kCloseDelayMs, &CallWindow::SignalDelayClose);
}

void CallWindow::CloseWindow() { close(); }

void CallWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    BaseWindow::keyPressEvent(event);
  } else if (finished_) {
    CloseWindow();
  } else {
    EndCall();
  }
}

void CallWindow::closeEvent(QCloseEvent* event) {
  // Ends a call still in progress; after FinishCall it returns at once. The dots, time-out and
  // ring are then stopped even when the call had ended earlier.
  EndCall();
  head_->StopDots();
  timeout_guard_.Cancel();
  RunCallHook(controller_->Hooks().stopRing, "stopRing");
  BaseWindow::closeEvent(event);
}

void CallWindow::CloseForAppExit() {
  if (finished_) {
    return;
  }
  // Set before closing so that EndCall, reached through closeEvent, returns at once: no end
  // reason, missed call or delayed close follows. An unanswered invitation is still hung up so
  // that the peer stops ringing.
  finished_ = true;
  if (!accepted_) {
    controller_->HangUpInvite();
  }
  CloseWindow();
}

CallWindow* GetCallWindow() {
  // The cast gives null when the registry has no such window.
  return qobject_cast<CallWindow*>(
      WindowRegistry::GetInstance().GetWindow(u"CallWindow", u"CallWindow"));
}

void ShowCallWindow(const CallWindowInfo& info, VexaInviteManager* controller) {
  // One call window at a time: while one is open it comes to the front, and the info and
  // controller passed in are not used.
  if (CallWindow* open = GetCallWindow()) {
    open->show();
    open->raise();
    open->activateWindow();
    return;
  }
  auto* window = new CallWindow(info, controller);
  window->Create();
  window->show();
}
