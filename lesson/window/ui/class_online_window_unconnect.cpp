// The lesson window's disconnect unit: the countdown while a link is lost, the
// link messages with the student's client, rejoining the data channel, the
// resynchronisation afterwards and the boxes when the wait fails.
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "foundation/app_config.h"
#include "foundation/class_online_log_line.h"
#include "foundation/literal_text.h"
#include "foundation/log_levels.h"
#include "foundation/queued_on_gui.h"
#include "foundation/sys_util.h"
#include "lesson/core/class_manager.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/core/lesson_command_type.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/link_message.h"
#include "lesson/window/ui/class_function_box.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_window.h"
#include "rtc/channel/channel_factory.h"
#include "rtc/channel/channel_type.h"

namespace {

// Distance from the window's right edge to the label's left edge: a window 1280 wide puts the
// label at x = 690.
constexpr int kLabelRightOffset = 590;
constexpr int kLabelTop = 98;
// The student's clients below this version cannot synchronise.
constexpr int kSyncPeerVersion = 7;

// Drops the milliseconds: 1999 ms gives 1, not 2.
int64_t NowEpochSeconds() { return int64_t(GetCurrentTimeMs() / 1000); }

// In self_state_ and peer_state_, 0 and 1 both count as lost, 2 means connected and 3 means the
// wait was given up.
bool IsLost(int state) { return state == 0 || state == 1; }

}  // namespace

bool ClassOnlineWindow::IgnoresLinkEvents() const {
  return IsClosing() || peer_ended_ || student_ended_;
}

// Without a data channel the message is only logged and then dropped; there is no queue or retry.
void ClassOnlineWindow::SendP2PMessage(int code, int64_t msg_time) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::SendP2PMessage: code {0}, msg_time {1}")
      .AppendInt64(code)
      .AppendInt64(msg_time);
  if (const std::shared_ptr<BaseDataChannel> data =
          ChannelFactory::GetInstance().GetDataChannel()) {
    data->SendControl(call_info_.peerAgoraAccount, LinkMessage::Write(code, msg_time));
  }
}

// A kPeerLeft message works as a question: if this side is still joined it answers kReconnected,
// otherwise it stays silent. An incoming kReconnected only sets the state; the next tick of
// SlotUpdateReconnectTime notices it and ends the countdown.
void ClassOnlineWindow::OnP2PMessage(const std::string& text) {
  const int code = LinkMessage::ReadCode(text);
  if (code == LinkMessage::kPeerLeft) {
    const std::shared_ptr<BaseDataChannel> data = ChannelFactory::GetInstance().GetDataChannel();
    if (data && data->GetJoinInfo().joined) {
      SendP2PMessage(LinkMessage::kReconnected, NowEpochSeconds());
    }
  } else if (code == LinkMessage::kReconnected) {
    peer_state_ = 2;
  } else {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::OnP2PMessage: ignored, {0} bytes")
        .AppendInt64(int64_t(text.size()));
  }
}

void ClassOnlineWindow::RejoinDataChannel() {
  const std::shared_ptr<BaseDataChannel> data = ChannelFactory::GetInstance().GetDataChannel();
  if (!data || data->GetJoinInfo().joined) {
    return;
  }
  // The outcome is passed on as a signal, whose arguments are those SlotJoinChannelCB takes.
  data->Rejoin(WeakOnGui<DataJoinCallback>(*this, [this](const std::string& channel_id, int code) {
    emit SignalJoinChannelCB(channel_id, code);
  }));
}

// Code 0 is success. Any other code brings up the box for this side's own loss at once, without
// waiting for the countdown.
void ClassOnlineWindow::SlotJoinChannelCB(std::string, int code) {
  if (code == 0) {
    OnSelfReconnected();
  } else {
    ShowConnectionLostBox(true);
  }
}

// Leaves the timer and label alone; the next tick hides them once the peer's state is 2 as well.
void ClassOnlineWindow::OnSelfReconnected() {
  self_state_ = 2;
  if (const std::shared_ptr<BaseDataChannel> data =
          ChannelFactory::GetInstance().GetDataChannel()) {
    // Has to be set for OnP2PMessage to answer the peer's kPeerLeft question, since it checks this
    // flag.
    data->SetJoined(true);
  }
  SendP2PMessage(LinkMessage::kReconnected, NowEpochSeconds());
  const std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel();
  if (chat && chat->GetChannelType() == kChannelZego) {
    chat->StartPublish();
  }
}

// Asks the peer whether it is really gone; a kReconnected answer puts peer_state_ back to 2. If a
// countdown is already running it simply goes on, now covering both sides.
void ClassOnlineWindow::OnPeerLeft() {
  SendP2PMessage(LinkMessage::kPeerLeft, NowEpochSeconds());
  peer_state_ = 1;
  if (!reconnect_timer_->isActive()) {
    ShowNetUnstable();
  }
}

void ClassOnlineWindow::ShowNetUnstable() {
  // Starting a running QTimer would restart its interval and delay the next tick.
  if (!reconnect_timer_->isActive()) {
    reconnect_timer_->start();
  }
  SetCountdownText();
  reconnect_label_->raise();
  PlaceReconnectLabel();
  reconnect_label_->show();
}

void ClassOnlineWindow::PlaceReconnectLabel() {
  reconnect_label_->move(width() - kLabelRightOffset, kLabelTop);
}

// This side's loss takes precedence: with both links down the label speaks of the own network.
// With both at 2 the old text stays.
void ClassOnlineWindow::SetCountdownText() {
  if (self_state_ == 2 && peer_state_ == 2) {
    return;
  }
  const QString lost =
      self_state_ != 2 ? GetLiteralText("self_net_unstable") : GetLiteralText("peer_net_unstable");
  reconnect_label_->setText(lost + QString::number(reconnect_countdown_) +
                            GetLiteralText("second_with_brack"));
}

// One tick of the countdown, which decides by the two states whether to resume, give up or go on
// waiting. The count is tested before it is lowered, so from 3 the ticks show 3, 2, 1 and 0, and
// the fifth finds -1 and gives up.
void ClassOnlineWindow::SlotUpdateReconnectTime() {
  if (reconnect_countdown_ < 0) {
    // Only a lost own link becomes 3, so a connected teacher gets the box about the student
    // instead. If both sides were lost, the own loss decides the box.
    if (IsLost(self_state_)) {
      self_state_ = 3;
    }
    peer_state_ = 3;
  }
  if (self_state_ == 2 && peer_state_ == 2) {
    reconnect_timer_->stop();
    reconnect_label_->hide();
    reconnect_countdown_ = kReconnectSeconds;
    ResumeAfterReconnect();
  } else if (self_state_ == 3 || peer_state_ == 3) {
    reconnect_timer_->stop();
    reconnect_label_->hide();
    ShowConnectionLostBox(self_state_ == 3);
  } else if (IsLost(self_state_) || IsLost(peer_state_)) {
    SetCountdownText();
  }
  --reconnect_countdown_;
}

void ClassOnlineWindow::ShowConnectionLostBox(bool self) {
  // The box has no parent and deletes itself on closing, so no pointer to it may be kept.
  auto* box = new ClassFunctionBox();
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  std::function<void()> action;
  if (self) {
    box->SetTipText(GetLiteralTextW("network_connection_stable_check_network"));
    box->SetButtonText(GetLiteralTextW("coach_end"));
    // Ends at the service too: closing alone would leave the lesson billing.
    action = ToWeakCallback([this] { EndBilling(); });
  } else {
    box->SetTipText(GetLiteralTextW("students_disconnected_course_over"));
    box->SetButtonText(GetLiteralTextW("ok"));
  }
  // Centres the box on the window: widths of 1000 and 400 give x = 300. A parentless box is placed
  // in screen coordinates, hence mapToGlobal.
  const QPoint corner((width() - box->width()) / 2, (height() - box->height()) / 2);
  box->ShowAt(mapToGlobal(corner), std::move(action));
}

// Reached from the tick that finds both links up. A peer below version 7 gets neither the command
// nor the server download; version 7 itself gets both steps.
void ClassOnlineWindow::ResumeAfterReconnect() {
  if (GetPeerClientVersion() < kSyncPeerVersion) {
    return;
  }
  int64_t now_ms = int64_t(GetCurrentTimeMs());
  // The command receives the address of a local, which is valid only until this method returns.
  GetLessonWindowCalls().send_command(SYNCHRONIZE_DATA, &now_ms, nullptr);
  const std::shared_ptr<BaseDataChannel> data = ChannelFactory::GetInstance().GetDataChannel();
  if (data && data->GetChannelType() == kChannelNetease) {
    SlotCommandSycnData();
  }
}

void ClassOnlineWindow::SlotCommandSycnData() {
  // Encoding keeps the channel name within one path segment: "a/b" becomes "a%2Fb".
  const QByteArray channel =
      QUrl::toPercentEncoding(QString::fromStdString(call_info_.channelName));
  ClassOnlineManager::GetInstance()->SyncServerData(AppConfig::GetHost("API_DOWNLOAD_SOCKET") +
                                                    "/tablet/external/channel/" +
                                                    channel.toStdString() + ".gz");
}

void ClassOnlineWindow::SlotSyncServerDataEnd(CommonCommandInfoVec commands) {
  if (left_bar_) {
    left_bar_->RestoreAfterSync(commands);
  }
  // Runs even without a left bar, so the sync state does not stay set for lack of one.
  ClassManager::GetInstance()->SetSyncState(ClassManager::kSyncNormal);
}

// Turns the status round into a quality where higher is better: 0, 1 and 2 give 4, 3 and 2, and
// anything else, negatives included, gives 1.
void ClassOnlineWindow::SlotSetZegoNetStatus(int status) {
  const int quality = status == 0 ? 4 : status == 1 ? 3 : status == 2 ? 2 : 1;
  if (left_bar_) {
    left_bar_->SetNetworkQuality(quality);
  }
}

// The flag is set before the work starts, so a repeated or nested call returns at once and
// IgnoresLinkEvents already holds while the lesson is being ended.
void ClassOnlineWindow::EndForPeer() {
  if (peer_ended_) {
    return;
  }
  peer_ended_ = true;
  OnPeerEndCourse();
}

// Has no guard of its own; a direct call repeats both steps, which EndForPeer prevents.
void ClassOnlineWindow::OnPeerEndCourse() {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::OnPeerEndCourse, peer end course");
  ShowAfterClass(0);
  EndBilling();
}
