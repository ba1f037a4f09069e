// The group-class window's heartbeat, status command, link watch and network quality.
#include "classroom/ui/classroom_panels.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "foundation/queued_on_gui.h"
#include "foundation/class_online_log_line.h"
#include "foundation/sys_util.h"
#include "lesson/core/lesson_command_type.h"

// Counts failures in a row, since one success sets the count back to 0. Once past the limit, each
// further failure is reported again: with a limit of 3, the fourth and fifth would both be
// reported.
void MainClassroomFormEx::SlotApiHeartBeat(int code, std::u16string, uint64_t) {
  if (code == 0) {
    heartbeat_failures_ = 0;
    return;
  }
  if (++heartbeat_failures_ > kHeartbeatFailuresReported) {
    ReportLogEvent("HeartBreak", "TeaClassHeartBreak", "Server");
  }
}

// The returned task holds copies of all it needs and no pointer to the window, so it can run after
// the window is gone. Later changes to room_info_ do not reach it, but online is shared and read
// at each send, so a change to that flag does.
std::function<void()> MainClassroomFormEx::StatusTask(
    std::shared_ptr<std::atomic<bool>> online) const {
  // msg_time: the service's time at entry plus the whole seconds since.
  return [send = ports_.sendClassHeartbeat, now_ms = ports_.nowMs,
          room_id = static_cast<int64_t>(room_info_.neteaseRoomId), lesson = room_info_.course.id,
          cur_time = static_cast<int64_t>(room_info_.curTime), enter_ms = enter_time_ms_, online] {
    int64_t now = now_ms ? now_ms() : static_cast<int64_t>(GetCurrentTimeMs());
    if (send) {
      // Both clock values are cut to whole seconds before subtracting: cur_time 1000, enter_ms
      // 5900 and now 8100 give 1000 - 5 + 8 = 1003.
      send(room_id, lesson, cur_time - enter_ms / 1000 + now / 1000, *online);
    }
  };
}

// Sends once, immediately and on the calling thread, with a flag of its own that nothing else can
// change.
void MainClassroomFormEx::SendStatusCommand(bool online) {
  StatusTask(std::make_shared<std::atomic<bool>>(online))();
}

void MainClassroomFormEx::SlotAgoraSignallingLogin(uint32_t, int code) {
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"SlotAgoraSignallingLogin code:{0}").AppendInt64(code);
  // Signing in again does not bring the data channel back by itself, so it is rejoined here,
  // unless the link watch has already given up.
  if (code == 0 && link_watch_->OwnState() != ClassroomLinkWatch::kGivenUp) {
    RejoinDataChannel();
  }
}

void MainClassroomFormEx::RejoinDataChannel() {
  // A channel that is already online must not be joined a second time.
  if (CLASSROOM_PORT(ports_, dataChannelOnline)) {
    return;
  }
  CLASSROOM_PORT(ports_, rejoinDataChannel,
                 WeakOnGui<ClassroomWindowPorts::JoinDone>(
                     *this, [this](const std::string& channel, int code) {
                       emit SignalJoinChannelCB(channel, code);
                     }));
}

void MainClassroomFormEx::SlotJoinChannelCB(std::string, int code) {
  if (code == 0) {
    OnDataChannelJoined();
  } else {
    ShowReconnectedFailBox(true);
  }
}

// Shared end of a successful join and of an automatic reconnect. The online flag, the link watch
// and the port are all updated before the status command tells the service that the class is
// online.
void MainClassroomFormEx::OnDataChannelJoined() {
  *data_channel_online_ = true;
  link_watch_->OnLinkBack();
  CLASSROOM_PORT(ports_, setDataChannelOnline, true);
  SendStatusCommand(true);
}

void MainClassroomFormEx::SlotAgoraSignallingReconnected(int) { OnDataChannelJoined(); }

void MainClassroomFormEx::OnLinkLost(ClassroomLinkWatch::LinkState state) {
  link_watch_->OnLinkLost(state);
  *data_channel_online_ = false;
  // The port is told only if it still counts the channel as online, so a second loss report does
  // not repeat the call.
  if (CLASSROOM_PORT(ports_, dataChannelOnline)) {
    CLASSROOM_PORT(ports_, setDataChannelOnline, false);
  }
}

void MainClassroomFormEx::SlotAgoraSignallingLogout(int code) {
  // A logout while the window is closing is part of leaving and is not reported as a lost link.
  if (IsClosing()) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"MainClassroomFormEx::SlotAgoraSignallingLogout code:{0}")
      .AppendInt64(code);
  ReportLogEvent("Loss", "TeaClassAgoraDataError", "Agora");
  OnLinkLost(ClassroomLinkWatch::kLoggedOut);
}

void MainClassroomFormEx::SlotAgoraSignallingReconnecting(uint32_t retry) {
  // Retries 1, 2 and 3 of one outage lead to a single OnLinkLost, on the first.
  if (IsClosing() || retry != 1) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_BANKE,
                        u"MainClassroomFormEx::SlotAgoraSignallingReconnecting nretry == 1");
  OnLinkLost(ClassroomLinkWatch::kReconnecting);
}

// The class first gets the synchronize command with the current time, then this window fetches the
// same channel's data for itself.
void MainClassroomFormEx::OnReconnected() {
  int64_t now = NowMs();
  CLASSROOM_PORT(ports_, sendClassCommand, SYNCHRONIZE_DATA, &now, nullptr);
  SlotCommandSycnData();
}

// The loading display raised here stays up until SlotSyncServerDataEnd takes it down.
void MainClassroomFormEx::SlotCommandSycnData() {
  if (panels_) {
    panels_->ShowLoading(true, std::u16string());
  }
  std::string url = CLASSROOM_PORT(ports_, downloadHost) + "/tablet/external/channel/" +
                    room_info_.channelName + ".gz";
  CLASSROOM_PORT(ports_, syncServerData, url, room_info_.course.itemId);
}

void MainClassroomFormEx::SlotSyncServerDataEnd(CommonCommandInfoVec records) {
  if (panels_) {
    panels_->OnSyncServerDataEnd(records);
    panels_->ShowLoading(false, std::u16string());
  }
  // The sync is finished even without panels, so the port is not left waiting.
  CLASSROOM_PORT(ports_, finishSync);
}

// Passing false does nothing; it does not hide a box already shown. The box's callback closes the
// window through DelayClose.
void MainClassroomFormEx::ShowReconnectedFailBox(bool show) {
  if (!show || !panels_) {
    return;
  }
  panels_->ShowLinkFailBox(ToWeakCallback([this] {
    CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"MainClassroomFormEx::ShowReconnectedFailBox");
    DelayClose();
  }));
}

// The receive quality sets the level and the send quality can only lower it. Receive 1 to 4 map to
// levels 4 to 1, a 0 on either side gives 0, and other receive values keep 5. Receive 1 with send
// 4 starts at 4 and is capped to 1; receive 0 with send 4 stays 0.
int MainClassroomFormEx::NetworkLevel(int tx_quality, int rx_quality) {
  int level = 5;
  switch (rx_quality) {
    case 0:
      level = 0;
      break;
    case 1:
      level = 4;
      break;
    case 2:
      level = 3;
      break;
    case 3:
      level = 2;
      break;
    case 4:
      level = 1;
      break;
    default:
      break;
  }
  if (tx_quality == 0) {
    level = 0;
  } else if (tx_quality == 4 && level > 1) {
    level = 1;
  }
  return level;
}

void MainClassroomFormEx::SlotNetworkQuality(uint32_t, int tx_quality, int rx_quality) {
  // Only a change is logged, which keeps repeated equal reports out of the log; the panels are
  // updated on every call.
  if (tx_quality != last_tx_quality_ || rx_quality != last_rx_quality_) {
    last_tx_quality_ = tx_quality;
    last_rx_quality_ = rx_quality;
    CLASS_ONLINE_LOG_LINE(CLT_O2M,
                          u"MainClassroomFormEx::OnNetworkQuality: txQuality: {0}, rxQuality: {1}")
        .AppendInt64(tx_quality)
        .AppendInt64(rx_quality);
  }
  if (panels_) {
    panels_->SetNetworkQuality(NetworkLevel(tx_quality, rx_quality));
  }
}
