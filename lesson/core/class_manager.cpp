/*
 * Turns lesson events and command text into Qt signals, and queues the lesson's own commands for
 * sending. Agora and NIM callbacks enter through registrations made in the constructor; those that
 * name a channel are dropped unless it is the current data channel. Received text is parsed into
 * records, which are either executed as signals or, while sync_state_ is kSyncing, parked in
 * pending_. FetchServerData starts a synchronisation, and AnalyzeServerData ends the wait by
 * joining the downloaded records with the parked ones. Outgoing records collect in outbox_, which
 * a repeated task flushes between StartSendLoop and StopSendLoop.
 */
#include "lesson/core/class_manager.h"

#include <QMetaType>

#include "foundation/class_online_log_line.h"
#include "foundation/file_util.h"
#include "foundation/log_levels.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/sys_util.h"
#include "im/service/manager/rts_manager.h"
#include "lesson/core/command_executor.h"
#include "lesson/core/command_outbox.h"
#include "lesson/core/command_text.h"
#include "lesson/core/sync_file.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/channel/base_data_channel.h"

namespace {

// Queued deliveries look the arguments up by the names the signals are written with.
void RegisterMetaTypes() {
  qRegisterMetaType<std::list<DrawOpInfo>>("std::list<DrawOpInfo>");
  qRegisterMetaType<One2OneCoursewareType>("One2OneCoursewareType");
  qRegisterMetaType<CommonCommandInfoVec>("CommonCommandInfoVec");
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<uint32_t>("uint32_t");
  qRegisterMetaType<int64_t>("int64_t");
}

}  // namespace

// The one shared hub is built on the first call and lives until the program exits, so callers must
// not delete the pointer.
ClassManager* ClassManager::GetInstance() {
  static ClassManager manager(ClassManagerPorts::Default());
  return &manager;
}

// The outbox is built from the members of ports_, not from the moved-from parameter, so ports_ has
// to stay declared before outbox_ in the class. Registering comes last because a vendor event may
// arrive as soon as a callback is in place.
ClassManager::ClassManager(ClassManagerPorts ports)
    : ports_(std::move(ports)),
      outbox_(std::make_shared<CommandOutbox>(ports_.data_channel, ports_.socket_channel)) {
  RegisterMetaTypes();
  RegisterAgoraCallbacks();
  RegisterNimCallbacks();
}

ClassManager::~ClassManager() {
  // No vendor event reaches the hub once its members start going.
  ResetWeakFlag();
  // The removers are gathered under the lock but run after it is released, so a remover that waits
  // for a running callback or takes its own lock cannot deadlock on registration_mutex_.
  std::vector<ObserverRemover> registrations;
  {
    std::lock_guard<std::mutex> lock(registration_mutex_);
    registrations.swap(agora_registrations_);
    registrations.insert(registrations.end(), nim_registrations_.begin(), nim_registrations_.end());
    nim_registrations_.clear();
  }
  for (const ObserverRemover& remove : registrations) {
    remove();
  }
  sync_timeout_flag_.Cancel();
  send_loop_flag_.Cancel();
}

int ClassManager::ToSyncCommandType(int type) { return CommandText::ToSyncCommandType(type); }

int ClassManager::ToDrawOpType(int type) { return CommandExecutor::ToDrawOpType(type); }

// What first and second point to depends on type, and CommandText::Format does the reading, so a
// caller must pass the pointers that type expects. During a synchronisation the command is
// dropped, not kept for later. The mutex spans formatting and appending, so records from several
// threads enter the outbox in the order in which they were formatted.
void ClassManager::SendCommand(int type, const void* first, const void* second) {
  std::lock_guard<std::mutex> lock(command_mutex_);
  if (sync_state_ == kSyncing) {
    return;
  }
  const std::string record = CommandText::Format(type, first, second);
  if (const char16_t* pattern = CommandText::LogPattern(type)) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, pattern).AppendText(record);
  }
  // A type with a log pattern is logged even when its record is empty; only a record with text
  // goes to the outbox.
  if (!record.empty()) {
    AppendOutgoingText(record);
  }
}

// Outside a synchronisation the records are appended to out, which keeps what it held; during one
// they go to pending_ and out is emptied. The return value is the parser's any_piece, so it can be
// true while out is empty.
bool ClassManager::ParseCommands(const std::string& text, CommonCommandInfoVec* out) {
  CommonCommandInfoVec records;
  const CommandText::ParseResult result =
      CommandText::Parse(text, CommandText::kMaxLiveRecords, &records);
  // Read once, so that the request signal and the choice between pending_ and out follow the same
  // state even if a slot changes it in between.
  const bool syncing = sync_state_ == kSyncing;
  // Several requests in one text raise the signal once, and none is raised while this side is
  // itself synchronising.
  if (result.sync_requests > 0 && !syncing) {
    emit SignalCommandSyncData();
  }
  if (syncing) {
    std::lock_guard<std::mutex> lock(pending_mutex_);
    pending_.insert(pending_.end(), records.begin(), records.end());
    out->clear();
  } else {
    out->insert(out->end(), records.begin(), records.end());
  }
  return result.any_piece;
}

// The executor turns the records into steps, and the steps are emitted in the order it gives, so
// draw batches and single commands keep their sequence.
void ClassManager::ExecuteCommands(const CommonCommandInfoVec& records) {
  for (const ExecutionStep& step : CommandExecutor::Execute(records)) {
    EmitStep(step);
  }
}

// During a synchronisation ParseCommands leaves the list empty, so nothing from this text is
// executed now; its records wait in pending_ for AnalyzeServerData.
void ClassManager::HandleCommandText(const std::string& text) {
  CommonCommandInfoVec records;
  ParseCommands(text, &records);
  ExecuteCommands(records);
}

// Text left from an earlier run is thrown away, and the old loop is cancelled before a new one is
// posted, so calling this twice does not leave two loops flushing the same outbox.
void ClassManager::StartSendLoop() {
  outbox_->Clear();
  send_loop_flag_.Cancel();
  // The loop holds the outbox, not the hub: a send may still run as the hub goes.
  const std::shared_ptr<CommandOutbox> outbox = outbox_;
  PostRepeatedTask(kThreadCourseCommand,
                   send_loop_flag_.ToWeakCallback(StdClosure([outbox] { outbox->Flush(); })),
                   kSendIntervalUs);
}

// Text not yet flushed is discarded. The loop is cancelled before clearing so that no further
// round is started for text that is about to go.
void ClassManager::StopSendLoop() {
  send_loop_flag_.Cancel();
  outbox_->Clear();
}

void ClassManager::AppendOutgoingText(const std::string& record) { outbox_->Append(record); }

// Without a data channel no event counts as current, so everything that names a channel is dropped
// until one exists. The local shared_ptr keeps the channel alive during the comparison, even if
// the port hands out another one meanwhile.
bool ClassManager::IsCurrentChannel(const std::string& channel_id) const {
  const std::shared_ptr<BaseDataChannel> data = ports_.data_channel();
  if (data && data->GetChannelId() == channel_id) {
    return true;
  }
  LOG_LINE(LV_DBG, u"lesson event of channel {0} dropped: not the current data channel")
      .AppendString(channel_id);
  return false;
}

void ClassManager::Cache(CachedMessage message) {
  std::lock_guard<std::mutex> lock(cache_mutex_);
  if (caching_) {
    cache_.push_back(std::move(message));
  }
}

// Starts with an empty cache, so messages of an earlier round that were never replayed are lost
// here.
void ClassManager::BeginCacheMessages() {
  std::lock_guard<std::mutex> lock(cache_mutex_);
  cache_.clear();
  caching_ = true;
}

// Closes the cache and emits its messages again in order of arrival. They were also emitted live
// when they came in, so a slot connected the whole time hears them twice. The channel is not
// checked again.
void ClassManager::ReplayCachedMessages() {
  std::vector<CachedMessage> cached;
  {
    // The list is swapped out and the lock released before emitting: a directly connected slot may
    // call back into the cache methods, which would deadlock on a mutex that is still held.
    std::lock_guard<std::mutex> lock(cache_mutex_);
    cached.swap(cache_);
    caching_ = false;
  }
  for (const CachedMessage& message : cached) {
    if (message.kind == CachedMessage::kAgora) {
      emit SignalAgoraMessageChannelReceive(message.channel_id, message.account, message.agora_uid,
                                            message.data);
    } else if (message.kind == CachedMessage::kNim) {
      emit SignalNimRecDataCallback(message.channel_id, message.channel_type, message.uid,
                                    message.data);
    }
  }
}

void ClassManager::OnAgoraChannelMessage(const std::string& channel, const std::string& account,
                                         uint32_t uid, const std::string& text) {
  if (!IsCurrentChannel(channel)) {
    return;
  }
  // The signal goes out before the message is cached, so a directly connected slot that calls
  // BeginCacheMessages finds this message in the new cache, and one that calls
  // ReplayCachedMessages does not receive it a second time.
  emit SignalAgoraMessageChannelReceive(channel, account, uid, text);
  CachedMessage message;
  message.kind = CachedMessage::kAgora;
  message.channel_id = channel;
  message.data = text;
  message.account = account;
  message.agora_uid = uid;
  Cache(std::move(message));
}

void ClassManager::OnNimRecData(const std::string& session_id, int channel_type,
                                const std::string& uid, const std::string& data) {
  if (!IsCurrentChannel(session_id)) {
    return;
  }
  emit SignalNimRecDataCallback(session_id, channel_type, uid, data);
  CachedMessage message;
  message.kind = CachedMessage::kNim;
  message.channel_id = session_id;
  message.channel_type = channel_type;
  message.uid = uid;
  message.data = data;
  Cache(std::move(message));
}

// Starts a synchronisation that ends in AnalyzeServerData, either with the downloaded records or,
// after kSyncTimeoutUs, with an empty list. The call itself returns without waiting for the
// download.
void ClassManager::FetchServerData(const std::string& url, const std::string& tag) {
  {
    // Cleared before the state becomes kSyncing. The other way round, a record parked right after
    // the switch would be wiped with the old ones.
    std::lock_guard<std::mutex> lock(pending_mutex_);
    pending_.clear();
  }
  sync_state_ = kSyncing;
  // The file is read and parsed on the fetcher's thread; the hub hears its records on
  // the GUI thread.
  auto analyze = WeakOnGui<void(CommonCommandInfoVec)>(
      *this, [this](CommonCommandInfoVec records) { AnalyzeServerData(std::move(records)); });
  const std::u16string folder = SyncFile::DownloadFolder(GetCurrentTimeMs());
  // Captures no pointer to the hub of its own: the hub is reached only through analyze, which is
  // weak, so a download may finish after the hub is gone.
  auto done = [analyze, tag, folder](const std::string& path) {
    CommonCommandInfoVec records;
    CommandText::Parse(SyncFile::JoinRecords(SyncFile::TakeDownload(path, folder), tag),
                       SyncFile::kMaxRecords, &records);
    analyze(std::move(records));
  };
  {
    // Armed before the download starts, so that a download finishing at once counts.
    std::lock_guard<std::mutex> lock(sync_wait_mutex_);
    // Cancelling first makes a new fetch replace the time-out of an earlier one, which would
    // otherwise end the new wait too soon.
    sync_timeout_flag_.Cancel();
    PostDelayedOnGui(
        sync_timeout_flag_, [this] { AnalyzeServerData({}); }, kSyncTimeoutUs);
  }
  // The folder is made where the download starts, off the GUI thread; the task
  // holds no reference to the hub, which may go first.
  PostTask(kThreadUiHelper, [fetch = ports_.fetch, url, folder, done] {
    CreateDirectoryRecursive(folder);
    fetch(url, UTF16ToUTF8(folder), done);
  });
}

// Download and time-out both pass through here, and whichever finds the flag still in use cancels
// it and goes on. Test and cancel share one lock, so they cannot interleave with FetchServerData
// arming the flag again.
bool ClassManager::TakeSyncWait() {
  std::lock_guard<std::mutex> lock(sync_wait_mutex_);
  if (!sync_timeout_flag_.HasUsed()) {
    return false;
  }
  sync_timeout_flag_.Cancel();
  return true;
}

// Hands the joined records to the listeners of SignalAnalyzeServerDataEnd and executes nothing
// itself. The state stays as it is: until SetSyncState ends the synchronisation, SendCommand keeps
// dropping commands and ParseCommands keeps parking records.
void ClassManager::AnalyzeServerData(CommonCommandInfoVec records) {
  if (!TakeSyncWait()) {
    LOG_LINE(LV_INF, u"synchronisation data after its time-out ignored");
    return;
  }
  // The synchronisation was ended by SetSyncState during the wait. Listeners still get the end
  // signal, with an empty list, so they are not left waiting.
  if (sync_state_ != kSyncing) {
    emit SignalAnalyzeServerDataEnd(CommonCommandInfoVec());
    return;
  }
  {
    std::lock_guard<std::mutex> lock(pending_mutex_);
    // Parked records go behind the downloaded ones: with 3 downloaded and 2 parked, the list holds
    // 5 and the live ones come last. After a time-out the parked records are all there is.
    records.insert(records.end(), pending_.begin(), pending_.end());
  }
  // Live and downloaded records alike get their type mapped to its synchronisation form, so the
  // receiver need not tell the two sources apart.
  for (CommonCommandInfo& record : records) {
    record.type = ToSyncCommandType(record.type);
  }
  emit SignalAnalyzeServerDataEnd(records);
}

// Only stores the state. It neither cancels a running time-out nor empties pending_, so a wait in
// progress still ends with a signal.
void ClassManager::SetSyncState(int state) { sync_state_ = state; }

void ClassManager::SetPeerVersion(int version) { peer_version_ = version; }

// The fresh callbacks are already registered when the old ones are removed, so there is no moment
// without a registration. The old removers run outside the lock, as in the destructor.
void ClassManager::ReplaceRegistrations(std::vector<ObserverRemover>* list,
                                        std::vector<ObserverRemover> fresh) {
  std::vector<ObserverRemover> old;
  {
    std::lock_guard<std::mutex> lock(registration_mutex_);
    old.swap(*list);
    *list = std::move(fresh);
  }
  for (const ObserverRemover& remove : old) {
    remove();
  }
}

// Each callback is wrapped by ToWeakCallback, so it does nothing once the destructor has reset the
// weak flag. Events that carry a channel name are checked against the current channel; those with
// only an account, uid or code are passed on unchecked. A new registration must be pushed to
// fresh, or its remover is lost.
void ClassManager::RegisterAgoraCallbacks() {
  AGSignallingChannelManager& channels = AGSignallingChannelManager::GetInstance();
  AGLoginManager& login = AGLoginManager::GetInstance();
  AGVchatManager& media = AGVchatManager::GetInstance();
  std::vector<ObserverRemover> fresh;
  fresh.push_back(channels.RegChannelMessageCallback(ToWeakCallback(
      [this](const std::string& channel, const std::string& account, uint32_t uid,
             const std::string& text) { OnAgoraChannelMessage(channel, account, uid, text); })));
  fresh.push_back(channels.RegInstantMessageCallback(
      ToWeakCallback([this](const std::string& account, uint32_t uid, const std::string& text) {
        emit SignalAgoraSignallingMessageInstantReceive(account, uid, text);
      })));
  fresh.push_back(
      channels.RegChannelJoinedCallback(ToWeakCallback([this](const std::string& channel) {
        if (IsCurrentChannel(channel)) {
          emit SignalAgoraSignallingChannelJoinCb(channel);
        }
      })));
  fresh.push_back(channels.RegChannelLeavedCallback(
      ToWeakCallback([this](const std::string& channel, int code) {
        if (IsCurrentChannel(channel)) {
          emit SignalAgoraSignallingChannelLeavedCb(channel, code);
        }
      })));
  fresh.push_back(channels.RegChannelJoinFailedCallback(
      ToWeakCallback([this](const std::string& channel, int error) {
        if (IsCurrentChannel(channel)) {
          emit SignalAgoraSignallingChannelJoinFailed(channel, error);
        }
      })));
  fresh.push_back(channels.RegUserLeavedCallback(
      ToWeakCallback([this](const std::string& account, uint32_t uid) {
        emit SignalAgoraSignallingChannelUserLeaved(account, uid);
      })));
  fresh.push_back(login.RegLogoutCallback(
      ToWeakCallback([this](int code) { emit SignalAgoraSignallingLogout(code); })));
  fresh.push_back(media.RegConnectionLostCallback(
      ToWeakCallback([this] { emit SignalAgoraMediaChannelLost(); })));
  fresh.push_back(media.RegRejoinChannelSuccessCallback(
      ToWeakCallback([this](const std::string& channel, uint32_t uid, int elapsed) {
        if (IsCurrentChannel(channel)) {
          emit SignalAgoraRejoinMediaChannelSuccess(channel, uid, elapsed);
        }
      })));
  fresh.push_back(media.RegUserOfflineCallback(
      ToWeakCallback([this](uint32_t uid) { emit SignalAgoraMediaChannelUserOffline(uid); })));
  fresh.push_back(channels.RegMessageSendErrorCallback(
      ToWeakCallback([](const std::string& message_id, int code) {
        CLASS_ONLINE_LOG_LINE(CLT_O2O,
                              u"ClassManager::OnAgoraDataMsgSendError: message_id: {0}, ecode: {1}")
            .AppendText(message_id)
            .AppendInt64(code);
      })));
  fresh.push_back(media.RegNetworkQualityCallback(
      ToWeakCallback([this](uint32_t uid, int tx_quality, int rx_quality) {
        emit SignalAgoraNetworkQuality(uid, tx_quality, rx_quality);
      })));
  fresh.push_back(
      media.RegAudioQualityCallback(ToWeakCallback([](uint32_t, int quality, int delay, int lost) {
        // Delay and loss are cut to their low 16 bits before logging, so a delay of 70000 appears
        // as 4464 and -1 as 65535.
        CLASS_ONLINE_LOG_LINE(
            CLT_O2M, u"ClassOnlineWindow::OnAudioQuality: quality: {0}, delay: {1} lost{2}")
            .AppendInt64(quality)
            .AppendInt64(static_cast<uint16_t>(delay))
            .AppendInt64(static_cast<uint16_t>(lost));
      })));
  fresh.push_back(channels.RegReconnectingCallback(ToWeakCallback(
      [this](uint32_t retry_count) { emit SignalAgoraSignallingReconnecting(retry_count); })));
  fresh.push_back(channels.RegReconnectedCallback(
      ToWeakCallback([this](int value) { emit SignalAgoraSignallingReconnected(value); })));
  fresh.push_back(login.RegLoginResultCallback(ToWeakCallback(
      [this](uint32_t uid, int code) { emit SignalAgoraSignallingLogin(uid, code); })));
  ReplaceRegistrations(&agora_registrations_, std::move(fresh));
}

// All four events carry a session id and are dropped unless it equals the current data channel's
// id. Received data takes the path through OnNimRecData because it must also be cached for replay.
void ClassManager::RegisterNimCallbacks() {
  nim_comp::RtsManager* rts = nim_comp::RtsManager::GetInstance();
  std::vector<ObserverRemover> fresh;
  fresh.push_back(rts->RegControlNotifyCb(ToWeakCallback(
      [this](const std::string& session_id, const std::string& info, const std::string& uid) {
        if (IsCurrentChannel(session_id)) {
          emit SignalNimControlNotifyCallback(session_id, info, uid);
        }
      })));
  fresh.push_back(rts->RegConnectNotifyCb(ToWeakCallback(
      [this](const std::string& session_id, int channel_type, int code, const std::string& json) {
        if (IsCurrentChannel(session_id)) {
          emit SignalNimConnectNotifyCallback(session_id, channel_type, code, json);
        }
      })));
  fresh.push_back(rts->RegMemberChangeCb(ToWeakCallback(
      [this](const std::string& session_id, int channel_type, const std::string& uid, int code) {
        if (IsCurrentChannel(session_id)) {
          emit SignalNimMemberNotifyCallback(session_id, channel_type, uid, code);
        }
      })));
  fresh.push_back(rts->RegRecDataCb(ToWeakCallback(
      [this](const std::string& session_id, int channel_type, const std::string& uid,
             const std::string& data) { OnNimRecData(session_id, channel_type, uid, data); })));
  ReplaceRegistrations(&nim_registrations_, std::move(fresh));
}

// The kind decides which field of the step is read: ops for the two draw batches, camera for the
// camera state, record for a single command.
void ClassManager::EmitStep(const ExecutionStep& step) {
  switch (step.kind) {
    case ExecutionStep::kTeacherBatch:
      emit SignalExecuteTeaDrawInfoList(step.ops);
      break;
    case ExecutionStep::kStudentBatch:
      emit SignalExecuteStuDrawInfoList(step.ops);
      break;
    case ExecutionStep::kCameraState:
      emit SignalCameraState(step.camera);
      break;
    case ExecutionStep::kCommand:
      EmitCommand(step.record);
      break;
  }
}

// Maps one record to one signal. Which of i1, i2, l1, l2, s1 and s2 carry a value depends on the
// type, so a case must read the fields that the parser fills for it. Page changes share a signal
// and differ in the courseware kind: TEA_CHANGE_PICTURE_PAGE with i1 = 4 emits
// SignalCommandTeaChangePage(kCoursewarePicture, 4).
void ClassManager::EmitCommand(const CommonCommandInfo& r) {
  switch (r.type) {
    case TEA_CHANGE_WHITEBOARD_PAGE:
      emit SignalCommandTeaChangePage(kCoursewareWhiteboard, r.i1);
      break;
    case TEA_UPLOAD_IMG:
      emit SignalCommandUploadImage(r.s1);
      break;
    case TEA_START_COURSE:
      emit SignalCommandTeaStartCourse(r.l1, r.l2);
      break;
    case TEA_END_COURSE:
      emit SignalCommandEndCourse();
      break;
    case TEA_CHANGE_PRICE:
      emit SignalCommandTeaChangePrice(r.s1);
      break;
    case STU_CHARGE_BALANCE:
      emit SignalCommandRefreshBalance();
      break;
    case TEA_CHANGE_PICTURE_PAGE:
      emit SignalCommandTeaChangePage(kCoursewarePicture, r.i1);
      break;
    case STU_RECV_COURSE_START:
      emit SignalCommandStuRecvCourseStart(r.s1);
      break;
    case STU_EXCHANGE_DATA:
      emit SignalCommandExchangeData(r.i1, r.i2);
      break;
    case TEA_CHANGE_COURSEWARE_PAGE:
      emit SignalCommandTeaChangePage(kCoursewarePpt, r.i1);
      break;
    case TEA_UPLOAD_PPT_FILES:
      // The same signal serves TEA_UPLOAD_IMAGE_FILES below; the second argument tells them apart,
      // 0 for PPT files and 1 for image files.
      emit SignalCommandTeaUploadImageFiles(r.s1, 0);
      break;
    case STU_CHANGE_WHITEBOARD_PAGE:
      emit SignalCommandStuChangePage(kCoursewareWhiteboard, r.i1);
      break;
    case STU_CHANGE_PICTURE_PAGE:
      emit SignalCommandStuChangePage(kCoursewarePicture, r.i1);
      break;
    case STU_CHANGE_COURSEWARE_PAGE:
      emit SignalCommandStuChangePage(kCoursewarePpt, r.i1);
      break;
    case COMMAND_START_OBSERVE:
      emit SignalCommandStartObserve(r.s1);
      break;
    case COMMAND_OBSERVE_DATA:
      emit SignalCommandReceiveObserveData(r.s1);
      break;
    case COMMAND_EXCHANGE_USER_INFO:
      emit SignalCommandExchangeUserInfo(r.s1);
      break;
    case TEA_CLASS_UPLOAD_PPT_FILES:
      emit SignalCommandClassUploadPPT(r.i1, r.s1);
      break;
    case TEA_CLASS_CHANGE_PPT_PAGE:
      emit SignalCommandClassChangePPTPage(r.i1, r.i2);
      break;
    case TEA_CLASS_CLEAR_PPT:
      emit SignalCommandClassClearPPT(r.i1);
      break;
    case TEA_CLASS_START_UPLOAD:
      emit SignalCommandClassStartUpload();
      break;
    case TEA_CLASS_UPLOADED:
      emit SignalCommandClassUploaded(r.s1);
      break;
    case TEA_ROTATE_IMAGE:
      emit SignalTeaRotateImage(r.i1);
      break;
    case TEA_UPLOAD_IMAGE_FILES:
      emit SignalCommandTeaUploadImageFiles(r.s1, 1);
      break;
    case TEA_WEBVIEW_SHOW:
      emit SignalCommandWebViewShow(r.i1);
      break;
    case TEA_UPLOAD_H5PPT_FILE:
      emit SignalCommandLoadPPTUrl(r.s1);
      break;
    case TEA_SWITCH_PPT_PAGE_STEP:
      emit SignalCommandSwitchPPTPageStep(r.i1, r.i2);
      break;
    case TEA_ADD_VIDEO_BOARD:
      emit SignalCommandTeaAddVedioCourseware(r.s1, r.s2);
      break;
    case TEA_PLAY_VIDEO:
      emit SignalCommandTeaPlayVedio(r.i1, r.l1);
      break;
    case TEA_STOP_VIDEO:
      emit SignalCommandTeaStopVedio(r.l1);
      break;
    case STU_ASK_FOR_DATA:
      emit SignalCommandStuAskForData();
      break;
    // A type without a case is ignored silently, so a new command has no effect here until it gets
    // one.
    default:
      break;
  }
}
