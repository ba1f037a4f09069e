/*
 * Runs one online lesson from opening to close. The constructor builds empty layouts, connects the
 * hub's signals and asks for the server time; InitWindow() then adds the bars, opens devices and
 * channels and starts the periodic work. The server time starts recording and the exchange with
 * the student. Ending goes through ShutdownLesson() or CloseForAppExit(), which both raise the
 * closing flag, and closeEvent() accepts a close only once that flag is set. Callbacks from other
 * threads and services are wrapped so that they do nothing once the window is gone.
 */
#include "lesson/window/ui/class_online_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <unistd.h>

#include "call/vexa_invite_manager.h"
#include "foundation/app_config.h"
#include "foundation/class_online_log_line.h"
#include "foundation/freed_memory.h"
#include "foundation/global_setting.h"
#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "foundation/window_class_names.h"
#include "lesson/core/lesson_command_type.h"
#include "ui_kit/message_facade.h"
#include "im/service/manager/msg_filter_manager.h"
#include "lesson/core/class_image_manager.h"
#include "lesson/core/class_manager.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/after_class_box.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_right_bar_form_ex.h"
#include "lesson/window/ui/class_online_top_bar_form_ex.h"
#include "lesson/window/ui/registered_window.h"
#include "lesson/window/ui/upload_error_form_ex.h"
#include "lesson/core/api/class_online_api.h"
#include "login/login_account_info.h"
#include "platform/nbase/clock.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/channel_factory.h"
#include "rtc/channel/channel_type.h"
#include "rtc/controller/zego_room_manager.h"
#include "service/current_user_info.h"
#include "service/server_time_manager.h"

namespace {

// These two outlive any window because they are read through static functions. The constructor
// therefore resets both, or a new lesson would start out as already closing.
bool g_closing = false;
int g_exchange_version = 9;
constexpr int kStartExchangeVersion = 9;
// The delays are in microseconds: 1000000 is one second and 3000000 is three.
constexpr int64_t kExchangeDelayUs = 1000000;
constexpr int64_t kErrorBooksDelayUs = 3000000;
constexpr int64_t kDelayCloseUs = 3000000;
constexpr int64_t kLeaveChannelsDelayUs = 1000000;

QRect AvailableGeometry() { return QApplication::primaryScreen()->availableGeometry(); }

struct DeviceIds {
  std::string speaker;
  std::string mic;
  std::string camera;
};

// Only Zego has its own saved devices; every other channel type, NetEase included, gets the Agora
// ones. The values fill DeviceIds by position, so they must stay in the order speaker, mic,
// camera.
DeviceIds SavedDeviceIds(int channel_type) {
  if (channel_type == kChannelZego) {
    return {GetZegoAudioPath(), GetZegoMicPath(), GetZegoCameraPath()};
  }
  return {GetAgoraAudioPath(), GetAgoraMicPath(), GetAgoraCameraPath()};
}

}  // namespace

ClassOnlineWindow::ClassOnlineWindow(const One2OneCallInfo& info, QWidget* parent)
    : BaseWindow(parent), call_info_(info), opening_time_(NowSeconds()) {
  // Qt can deliver a signal across threads only if it knows how to copy the argument types, so
  // those that are not built in are registered before any connection is made.
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<HeartDataCheck>("HeartDataCheck");
  qRegisterMetaType<CpuResult>("CpuResult");
  qRegisterMetaType<time_t>("time_t");
  qRegisterMetaType<uint64_t>("uint64_t");
  qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
  g_closing = false;
  g_exchange_version = kStartExchangeVersion;
  BuildForm();
  ConnectHubSignals();
  // The answer may come after the window has been destroyed; WeakOnGui() ties the callback to the
  // window and brings it to the GUI thread.
  ServerTimeManager::GetInstance().SyncServerTime(
      false,
      WeakOnGui<void(int64_t)>(*this, [this](int64_t server_time) { OnGetServTime(server_time); }));
  reconnect_timer_ = new QTimer(this);
  reconnect_timer_->setInterval(1000);
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          &ClassOnlineWindow::OnApplicationStateChanged);
  // Only creates the socket channel. InitWindow() joins it later through OpenSocketChannel().
  ChannelFactory::GetInstance().CreateSocketDataChannel(call_info_.isCaller);
}

ClassOnlineWindow::~ClassOnlineWindow() {
  // InitWindow() fills in the remover, so a window destroyed before that has nothing to take back.
  if (filter_handler_remover_) {
    filter_handler_remover_();
  }
  // A synchronisation still running would hold back every command of the
  // next lesson.
  ClassManager::GetInstance()->SetSyncState(ClassManager::kSyncNormal);
  // The boards, pictures and bars freed with the window give their pages back.
  ReturnFreedMemoryLater();
}

std::u16string ClassOnlineWindow::GetWindowClassName() const {
  return window_class_names::kClassOnlineWindow;
}

std::u16string ClassOnlineWindow::GetWindowId() const {
  return window_class_names::kClassOnlineWindow;
}

bool ClassOnlineWindow::IsClosing() { return g_closing; }
int ClassOnlineWindow::GetExchangeVersion() { return g_exchange_version; }
void ClassOnlineWindow::SetClosing(bool closing) { g_closing = closing; }
void ClassOnlineWindow::SetExchangeVersion(int version) { g_exchange_version = version; }

// Whole seconds, rounded down: 2999999 microseconds give 2.
int64_t ClassOnlineWindow::NowSeconds() { return nbase::GetClock()->NowMicroseconds() / 1000000; }

// The bars are created without a parent. Adding them to layouts inside frame_ makes them its
// children, so they are deleted with the window. Until this has run the bar pointers are not
// usable, which is why the view getters below test for null.
void ClassOnlineWindow::BuildBars() {
  top_bar_ = new ClassOnlineTopBarFormEx();
  left_bar_ = new ClassOnlineLeftBarFormEx(call_info_.servImId);
  right_bar_ = new ClassOnlineRightBarFormEx(
      call_info_.peerLogoUrl, QString::fromStdString(call_info_.peerName).toStdU16String());
  top_layout_->addWidget(top_bar_);
  left_layout_->addWidget(left_bar_);
  right_layout_->addWidget(right_bar_);
}

// Gives 0 as long as there is no right bar to ask.
int ClassOnlineWindow::OwnVideoView() const {
  return right_bar_ != nullptr ? right_bar_->GetLocalVideoWinId() : 0;
}

int ClassOnlineWindow::PeerVideoView() const {
  return right_bar_ != nullptr ? right_bar_->GetRemoteVideoWinId() : 0;
}

// Builds only the skeleton: a top slot above a row with a left and a right slot. The three slot
// layouts stay empty until BuildBars() fills them.
void ClassOnlineWindow::BuildForm() {
  auto* root = new QVBoxLayout(this);
  root->setObjectName("verticalLayout_3");
  root->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(this);
  frame_->setObjectName("frame");
  frame_->setFrameShape(QFrame::StyledPanel);
  frame_->setFrameShadow(QFrame::Raised);
  root->addWidget(frame_);
  auto* inner = new QVBoxLayout(frame_);
  inner->setObjectName("verticalLayout_2");
  inner->setContentsMargins(0, 0, 0, 0);
  auto* column = new QVBoxLayout();
  column->setObjectName("verticalLayout");
  column->setSpacing(0);
  inner->addLayout(column);
  top_layout_ = new QVBoxLayout();
  top_layout_->setObjectName("verticalLayout__top");
  column->addLayout(top_layout_);
  auto* row = new QHBoxLayout();
  row->setObjectName("horizontalLayout");
  row->setSpacing(0);
  column->addLayout(row);
  left_layout_ = new QVBoxLayout();
  left_layout_->setObjectName("verticalLayout_left");
  right_layout_ = new QVBoxLayout();
  right_layout_->setObjectName("verticalLayout_right");
  row->addLayout(left_layout_);
  row->addLayout(right_layout_);
}

// Called from the constructor, so the slots are in place before InitWindow() replays the cached
// messages. Qt drops these connections by itself when the window is destroyed, so the hub needs no
// matching disconnect.
void ClassOnlineWindow::ConnectHubSignals() {
  ClassManager* hub = ClassManager::GetInstance();
  connect(hub, &ClassManager::SignalNimMemberNotifyCallback, this,
          &ClassOnlineWindow::SlotNimMemberNotifyCallback);
  connect(hub, &ClassManager::SignalNimControlNotifyCallback, this,
          &ClassOnlineWindow::SlotNimControlNotifyCallback);
  connect(hub, &ClassManager::SignalNimRecDataCallback, this,
          &ClassOnlineWindow::SlotNimRecDataCallback);
  connect(hub, &ClassManager::SignalNimConnectNotifyCallback, this,
          &ClassOnlineWindow::SlotNimConnectNotifyCallback);
  connect(hub, &ClassManager::SignalAgoraMessageChannelReceive, this,
          &ClassOnlineWindow::SlotAgoraMessageChannelReceive);
  connect(hub, &ClassManager::SignalAgoraSignallingChannelJoinCb, this,
          &ClassOnlineWindow::SlotAgoraSignallingChannelJoinCb);
  connect(hub, &ClassManager::SignalAgoraSignallingChannelLeavedCb, this,
          &ClassOnlineWindow::SlotAgoraSignallingChannelLeavedCb);
  connect(hub, &ClassManager::SignalAgoraSignallingChannelJoinFailed, this,
          &ClassOnlineWindow::SlotAgoraSignallingChannelJoinFailed);
  connect(hub, &ClassManager::SignalAgoraSignallingChannelUserLeaved, this,
          &ClassOnlineWindow::SlotAgoraSignallingChannelUserLeaved);
  connect(hub, &ClassManager::SignalAgoraSignallingMessageInstantReceive, this,
          &ClassOnlineWindow::SlotAgoraSignallingMessageInstantReceive);
  connect(hub, &ClassManager::SignalAgoraMediaChannelLost, this,
          &ClassOnlineWindow::SlotAgoraMediaChannelLost);
  connect(hub, &ClassManager::SignalAgoraRejoinMediaChannelSuccess, this,
          &ClassOnlineWindow::SlotAgoraRejoinMediaChannelSuccess);
  connect(hub, &ClassManager::SignalAgoraMediaChannelError, this,
          &ClassOnlineWindow::SlotAgoraMediaChannelError);
  connect(hub, &ClassManager::SignalAgoraMediaChannelUserOffline, this,
          &ClassOnlineWindow::SlotAgoraMediaChannelUserOffline);
  connect(hub, &ClassManager::SignalExecuteStuDrawInfoList, this,
          &ClassOnlineWindow::SlotExecuteStuDrawInfoList);
  connect(hub, &ClassManager::SignalCommandUploadImage, this,
          &ClassOnlineWindow::SlotCommandUploadImage);
  connect(hub, &ClassManager::SignalCommandEndCourse, this,
          &ClassOnlineWindow::SlotCommandEndCourse);
  connect(hub, &ClassManager::SignalCommandRefreshBalance, this,
          &ClassOnlineWindow::SlotCommandRefreshBalance);
  connect(hub, &ClassManager::SignalCommandExchangeUserInfo, this,
          &ClassOnlineWindow::SlotCommandExchangeUserInfo);
  connect(hub, &ClassManager::SignalCommandStuChangePage, this,
          &ClassOnlineWindow::SlotCommandStuChangePage);
  connect(hub, &ClassManager::SignalCommandStuRecvCourseStart, this,
          &ClassOnlineWindow::SlotCommandStuRecvCourseStart);
  connect(hub, &ClassManager::SignalCommandExchangeData, this,
          &ClassOnlineWindow::SlotCommandExchangeData);
  connect(hub, &ClassManager::SignalAgoraSignallingLogout, this,
          &ClassOnlineWindow::SlotAgoraSignallingLogout);
  connect(hub, &ClassManager::SignalAgoraSignallingLogin, this,
          &ClassOnlineWindow::SlotAgoraSignallingLogin);
  connect(hub, &ClassManager::SignalAgoraSignallingReconnecting, this,
          &ClassOnlineWindow::SlotAgoraSignallingReconnecting);
  connect(hub, &ClassManager::SignalAgoraSignallingReconnected, this,
          &ClassOnlineWindow::SlotAgoraSignallingReconnected);
  connect(hub, &ClassManager::SignalAgoraNetworkQuality, this,
          &ClassOnlineWindow::SlotNetworkQuality);
  connect(hub, &ClassManager::SignalCommandSyncData, this, &ClassOnlineWindow::SlotCommandSycnData);
  connect(hub, &ClassManager::SignalAnalyzeServerDataEnd, this,
          &ClassOnlineWindow::SlotSyncServerDataEnd);
  connect(VexaInviteManager::GetInstance(), &InviteManager::SignalPeerEndCall, this,
          &ClassOnlineWindow::SlotInviteEnd);
}

// The window connects its own signals to its own slots so that code on another thread can emit one
// and have the slot run on the window's thread. Call it once per window: a second call would make
// every slot run twice per signal. It needs reconnect_timer_, which the constructor creates.
void ClassOnlineWindow::ConnectOwnSignals() {
  connect(this, &ClassOnlineWindow::SignalMsgError, this, &ClassOnlineWindow::SlotMsgError);
  connect(this, &ClassOnlineWindow::SignalStartCourseFail, this,
          &ClassOnlineWindow::SlotStartCourseFail);
  connect(this, &ClassOnlineWindow::SignalStartCourseSuccess, this,
          &ClassOnlineWindow::SlotStartCourseSuccess);
  connect(this, &ClassOnlineWindow::SignalSendCounter, this, &ClassOnlineWindow::SlotSendCounter);
  connect(this, &ClassOnlineWindow::SignalHeartCheck, this, &ClassOnlineWindow::SlotHeartCheck);
  connect(this, &ClassOnlineWindow::SignalRefreshStuBalance, this,
          &ClassOnlineWindow::SlotRefreshStuBalance);
  connect(this, &ClassOnlineWindow::SignalGetServTime, this, &ClassOnlineWindow::SlotGetServTime);
  connect(this, &ClassOnlineWindow::SignalDelayClose, this, &ClassOnlineWindow::SlotDelayClose);
  connect(this, &ClassOnlineWindow::SignalEndServerImAndClose, this,
          &ClassOnlineWindow::SlotEndServerImAndClose);
  connect(this, &ClassOnlineWindow::SignalCheckStartCourseState, this,
          &ClassOnlineWindow::SlotCheckStartCourseState);
  connect(this, &ClassOnlineWindow::SignalSetZegoNetStatus, this,
          &ClassOnlineWindow::SlotSetZegoNetStatus);
  connect(this, &ClassOnlineWindow::SignalSendErrorbooks, this,
          &ClassOnlineWindow::SlotSendErrorbooks);
  connect(this, &ClassOnlineWindow::SignalJoinChannelCB, this,
          &ClassOnlineWindow::SlotJoinChannelCB);
  connect(this, &ClassOnlineWindow::SignalMobilePhoneImage, this,
          &ClassOnlineWindow::SlotMobilePhoneImage);
  connect(this, &ClassOnlineWindow::SignalGetErrorStartPage, this,
          &ClassOnlineWindow::SlotGetErrorStartPage);
  connect(reconnect_timer_, &QTimer::timeout, this, &ClassOnlineWindow::SlotUpdateReconnectTime);
}

// The order matters here. The bars come first because InitService() needs their video view ids,
// and the window's own signals are connected before the services that may emit them start.
void ClassOnlineWindow::InitWindow() {
  setObjectName("wid_main");
  setWindowFlags(Qt::FramelessWindowHint);
  setWindowTitle(QObject::tr("CLASS_ONLINE_WINDOW_WINDOW_TITLE"));
  BuildBars();
  setFixedSize(kNormalWidth, kNormalHeight);
  frame_->setObjectName("fr_13");
  reconnect_label_ = new QLabel(this);
  reconnect_label_->setObjectName("lb_text_353");
  reconnect_label_->setFixedWidth(296);
  reconnect_label_->hide();
  ConnectOwnSignals();
  InitService();
  SlotCommandRefreshBalance();
  ClassOnlineManager::GetInstance()->StartSendLoop();
  OpenSocketChannel();
  right_bar_->SetTrialMode(call_info_.isTrialCourse, call_info_.trialCourseRemainTime);
  ToggleMaximized();
  // The server time may still be unknown when this exchange runs. It then carries only the
  // exchange info, and StartRecordingService() posts another one after the time has arrived.
  PostExchangeTask();
  process_id_ = static_cast<int>(getpid());
  // The slot and the starting time are set before StartCpuWatch(), so the first sample already
  // finds both.
  connect(this, &ClassOnlineWindow::SignalCheckCpu, this, &ClassOnlineWindow::SlotCheckCpu);
  last_cpu_warning_time_ = NowSeconds();
  StartCpuWatch();
  filter_handler_remover_ =
      MsgFilterManager::GetInstance()->RegFilterMsgHandler(WeakOnGui<FilterMsgHandler>(
          *this, [this](const nim::IMMessage& message) { OnFilteredImMessage(message); }));
  // Comes after the filter handler, the hub connections and the bars, so that messages which
  // arrived before the window was ready find their receivers.
  ClassManager::GetInstance()->ReplayCachedMessages();
  if (call_info_.inviteMethod == 0) {
    left_bar_->HideNetworkQuality();
  }
  if (call_info_.audioService == kChannelZego) {
    // The callback only emits a signal, which leaves the work to the slot on the window's own
    // thread.
    ZegoRoomManager::GetInstance()->SetNetStatusCallback(
        WeakOnGui<void(int)>(*this, [this](int status) { emit SignalSetZegoNetStatus(status); }));
  }
  // Qt puts a new child above its earlier siblings, so creating the shade after the bars lets it
  // cover them. It has the size of the screen's available area, so it covers the window in its
  // normal and its maximised size.
  shade_frame_ = new QFrame(this);
  shade_frame_->setObjectName("fr_10");
  shade_frame_->setGeometry(QRect(QPoint(0, 0), AvailableGeometry().size()));
  shade_frame_->hide();
  // Must follow the creation of the shade, which OpenUploadErrorForm() shows right away.
  if (call_info_.launchIndex == 1) {
    OpenUploadErrorForm();
  }
  PostDelayedTask(kThreadCourseCommand, WeakOnGui(*this, [this] { emit SignalSendErrorbooks(); }),
                  kErrorBooksDelayUs);
}

// The upload form is created after the shade and with the same parent, so it lies above the shade
// while the rest of the window is covered.
void ClassOnlineWindow::OpenUploadErrorForm() {
  shade_frame_->show();
  left_bar_->SelectTab(ClassOnlineLeftBarFormEx::kTabPicture);
  std::vector<CallErrorBookItem> items = call_info_.errorBookItems;
  upload_error_form_ = new UploadErrorFormEx(call_info_.calleeId, ToErrorPictureItems(items), this);
  connect(upload_error_form_, &UploadErrorFormEx::SignalUploadErrorSuccess, this,
          &ClassOnlineWindow::SlotUploadErrorSuccess);
  connect(upload_error_form_, &UploadErrorFormEx::SignalUploadFinish, this,
          &ClassOnlineWindow::SlotUploadFinish);
  CentreOnWindow(upload_error_form_);
  upload_error_form_->show();
  // Started last, when both signals are connected, so that an upload that ends at once is still
  // noticed.
  upload_error_form_->Start();
}

// Opens the microphone, speaker and camera on the chat channel. It needs both the chat and the
// data channel; if either is missing it returns without opening any device.
void ClassOnlineWindow::InitService() {
  const std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel();
  const std::shared_ptr<BaseDataChannel> data = ChannelFactory::GetInstance().GetDataChannel();
  if (!chat || !data) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::InitService");
  const int type = chat->GetChannelType();
  if (type == kChannelZego) {
    LOG_LINE(LV_ERR, u"chat_channel->GetChannelType() == SWITCH_NETWORK_ZEGO");
  } else if (type == kChannelNetease && right_bar_ != nullptr) {
    // NetEase frames are picked by account instead of by window id, so the right bar learns the
    // student's account before the remote video is shown.
    right_bar_->SetVideoAccount(call_info_.peerAccid);
  }
  // The saved ids depend on the channel type, so they are read only once the channel is known.
  const DeviceIds ids = SavedDeviceIds(type);
  chat->OpenAudioDevices(ids.speaker, ids.mic);
  chat->StartCamera(OwnVideoView(), ids.camera);
  chat->ShowRemoteVideo(PeerVideoView(), call_info_.peerAgoraUid);
  chat->SetSpeakerVolume(kOpenVolume);
  chat->SetMicVolume(kOpenVolume);
}

// Joins under the lesson's own channel name, with the user's Agora id passed as text. Without a
// socket channel the prepared info is dropped and the lesson goes on without it.
void ClassOnlineWindow::OpenSocketChannel() {
  ChannelJoinInfo info;
  info.channel_id = call_info_.channelName;
  info.websocket.base_url =
      AppConfig::ToSocketAddress(AppConfig::GetHost("API_WEB_SOCKET")) + "/tablet/socket/channel/";
  info.websocket.uid_text = std::to_string(GetLoginAccountInfo().GetAgoraUid());
  info.websocket.user_id = CurrentUserInfo::GetInstance().GetUserId();
  const std::shared_ptr<BaseDataChannel> socket =
      ChannelFactory::GetInstance().GetSocketDataChannel();
  if (socket) {
    socket->JoinChannel(info, {});
  }
}

// A time of 0 means the request failed. In that case recording is not started from here and the
// user gets an error message instead.
void ClassOnlineWindow::OnGetServTime(int64_t server_time) {
  if (server_time != 0) {
    SlotGetServTime(static_cast<time_t>(server_time));
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow OnGetServTime Failed.");
  emit SignalMsgError(true, GetLiteralTextW("failed_get_server_time"));
}

void ClassOnlineWindow::SlotGetServTime(time_t server_time) {
  // Stored before recording starts, because the exchange posted from there reads it one second
  // later.
  server_time_ = server_time;
  StartRecordingService();
}

void ClassOnlineWindow::StartRecordingService() {
  const std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel();
  // For NetEase this returns before all three steps below: the recording, the further exchange and
  // the API call.
  if (!chat || chat->GetChannelType() == kChannelNetease) {
    return;
  }
  chat->StartRecording();
  // The recording key is a credential.
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::StartRecordingService recording_key: {0}")
      .AppendText(call_info_.recordingKey.empty() ? "" : "***");
  PostExchangeTask();
  // The reply may come after the window is gone, so the lambda holds its own copy of the channel
  // name and touches no member.
  const std::string channel = call_info_.channelName;
  ClassOnlineApi::ApiActiveIm(channel, [channel](int code, std::u16string message) {
    if (code != 0) {
      CLASS_ONLINE_LOG_LINE(
          CLT_O2O, u"API_AGORA_RECORD_AUDIO_ACTIVE_IM: channel_id: {0}, code: {1}, msg: {2}")
          .AppendText(channel)
          .AppendInt64(code)
          .Append(message);
    }
  });
}

// The same test as at the start: a NetEase lesson was never recorded from here, so there is
// nothing to stop.
void ClassOnlineWindow::StopRecordingService() {
  const std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel();
  if (!chat || chat->GetChannelType() == kChannelNetease) {
    return;
  }
  chat->StopRecording();
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::StopRecordingService");
}

// The task thread only queues the commands back to the window, which may be
// gone by then.
void ClassOnlineWindow::PostExchangeTask() {
  PostDelayedTask(kThreadCourseCommand, WeakOnGui(*this, [this] { SendExchange(); }),
                  kExchangeDelayUs);
}

// The start command goes out only with a known server time; before that the exchange info travels
// alone. SendCommand() receives the address of a local variable, so that pointer is valid only
// during the call.
void ClassOnlineWindow::SendExchange() {
  SendExchangeInfo();
  if (server_time_ > 0) {
    const int64_t server_time = server_time_;
    ClassOnlineManager::GetInstance()->SendCommand(AUDIO_START, &server_time, nullptr);
  }
}

// Uses the factory alone and no window member, so the delayed task in ShutdownLesson() can run it
// even when the window no longer exists.
void ClassOnlineWindow::LeaveChannels() {
  ChannelFactory& factory = ChannelFactory::GetInstance();
  factory.LeaveChatChannel();
  factory.LeaveDataChannel();
  factory.LeaveSocketDataChannel();
}

// Both ways of ending call this right after raising the closing flag, so that no heartbeat, clock
// tick or CPU sample starts new work while the rest is being taken down.
void ClassOnlineWindow::StopLessonTimers() {
  start_check_task_.Cancel();
  heartbeat_task_.Cancel();
  clock_task_.Cancel();
  cpu_sampler_task_.Cancel();
  reconnect_timer_->stop();
}

void ClassOnlineWindow::CloseDevices() {
  const std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel();
  if (!chat) {
    return;
  }
  chat->StopMic();
  chat->StopSpeaker();
  // Needs the right bar's view id, so the devices have to be closed while the bars still exist.
  chat->CloseVideo(OwnVideoView(), call_info_.peerAgoraUid);
  AgoraDeviceManager::GetInstance().ReleaseDeviceManagers();
}

void ClassOnlineWindow::StopBoardsAndPopups() {
  if (left_bar_ != nullptr) {
    left_bar_->CloseBoardVideo();
  }
  const LessonWindowPorts& ports = GetLessonWindowPorts();
  // The port is an optional function; calling an empty one would fail, hence the test.
  if (ports.close_device_detect) {
    ports.close_device_detect();
  }
}

// Ends the lesson but leaves the window open for a while. The closing flag goes up first: from
// then on ShowCloseConfirm() stays silent and closeEvent() lets the window go.
void ClassOnlineWindow::ShutdownLesson() {
  g_closing = true;
  StopLessonTimers();
  StopBoardsAndPopups();
  StopRecordingService();
  CloseDevices();
  ClassImageManager::GetInstance()->ClearQueues();
  // While the after-class box is on screen no delayed close is posted, so the window does not
  // vanish under it. Otherwise the close signal follows after three seconds.
  if (after_class_box_ == nullptr || !after_class_box_->isVisible()) {
    PostDelayedOnGui(
        *this, [this] { emit SignalDelayClose(); }, kDelayCloseUs);
  }
  const std::shared_ptr<BaseDataChannel> data = ChannelFactory::GetInstance().GetDataChannel();
  // Only NetEase channels are left from here, one second later on the API thread. That is two
  // seconds before the delayed close, which is set to three.
  if (data && data->GetChannelType() == kChannelNetease) {
    PostDelayedTask(kThreadApi, ToWeakCallback(StdClosure([] { LeaveChannels(); })),
                    kLeaveChannelsDelayUs);
  }
}

// Ends the lesson at once, without a question or a delayed close, because the application is going
// away. Unlike ShutdownLesson() it also stops the send loop, leaves the socket channel and cancels
// the invitation itself.
void ClassOnlineWindow::CloseForAppExit() {
  g_closing = true;
  StopLessonTimers();
  StopBoardsAndPopups();
  ClassOnlineManager::GetInstance()->StopSendLoop();
  CloseDevices();
  const std::shared_ptr<BaseDataChannel> socket =
      ChannelFactory::GetInstance().GetSocketDataChannel();
  if (socket) {
    socket->LeaveChannel({});
  }
  StopRecordingService();
  VexaInviteManager::GetInstance()->CancelInvite(call_info_.peerAgoraAccount);
  ClassImageManager::GetInstance()->ClearQueues();
  // Works only because the flag was set at the top: with it down, closeEvent() would end the
  // billing and refuse the close.
  close();
}

void ClassOnlineWindow::ShowCloseConfirm() {
  if (g_closing) {
    return;
  }
  // The question can be answered after the window has been destroyed. The QPointer turns null
  // then, and the answer is dropped.
  QPointer<ClassOnlineWindow> guard(this);
  ShowMsgBox(
      QObject::tr("CLASS_ONLINE_WINDOW_CLOSE_TIP_1").toStdU16String(),
      [guard](int answer) {
        if (guard) {
          // Every answer is passed on, the cancel button's too; OnEndCourse() has to tell them
          // apart.
          guard->OnEndCourse(answer);
        }
      },
      QObject::tr("COMMON_HINT").toStdU16String(), QObject::tr("COMMON_OK").toStdU16String(),
      QObject::tr("COMMON_CANCEL").toStdU16String(), false, true);
}

// Closing takes two rounds. The first attempt ends the billing and is refused, so the window
// stays; a later one, with the closing flag set, is accepted. The window is unregistered only
// then, so a refused close leaves it findable.
void ClassOnlineWindow::closeEvent(QCloseEvent* event) {
  if (g_closing) {
    UnregisterWindow();
    event->accept();
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::closeEvent");
  EndBilling();
  event->ignore();
}

ClassOnlineWindow* FindClassOnlineWindow() {
  return FindRegisteredWindow<ClassOnlineWindow>(window_class_names::kClassOnlineWindow);
}

// Keeps to one lesson window at a time. If one is already open it is raised and the new call's
// info is not used; the open window keeps its own.
void ShowClassOnlineWindow(const One2OneCallInfo& info) {
  if (RaiseOpenWindow(FindClassOnlineWindow())) {
    return;
  }
  OpenRegisteredWindow<ClassOnlineWindow>(info);
}
