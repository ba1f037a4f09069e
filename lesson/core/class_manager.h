/*
 * Declares one QObject through which a lesson's commands pass in both directions. Outgoing
 * commands enter by SendCommand or AppendOutgoingText and gather in the shared outbox between
 * StartSendLoop and StopSendLoop. Incoming text enters by HandleCommandText, while ParseCommands
 * and ExecuteCommands offer the two halves, text to records and records to effects, separately.
 * Results leave as Qt signals, so a window has to connect and never has to be known here. Separate
 * mutexes guard the cache, the registrations and the wait for a synchronisation file, and the two
 * plain numbers shared between threads are atomics.
 */
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "foundation/records/common_command_info.h"
#include "lesson/core/cached_message.h"
#include "lesson/core/class_manager_ports.h"
#include "foundation/widgets/draw_op_info.h"
#include "lesson/core/execution_step.h"
#include "lesson/core/lesson_command_type.h"
#include "platform/nbase/weak_callback.h"

// A forward declaration is enough for the shared_ptr member below: shared_ptr fixes its deleter
// where the object is created, so users of this header need not see the outbox.
class CommandOutbox;

// The lesson command hub: formats outgoing commands into one text sent every
// 180 ms on the lesson's data channels, re-emits the vendors' data-channel events
// of the current channel, caches them until the lesson window is there, fetches
// and analyses the synchronisation file, and executes received commands into
// drawing batches and command signals.
//
// Vendor handlers run on vendor threads while windows call in from the GUI
// thread: the cache, the caching flag and the sync state are guarded.
class ClassManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // The sync state is a plain int; sync_state_ starts at this value.
  static constexpr int kSyncNormal = 1;
  static constexpr int kSyncing = 3;
  // Microseconds: 180000 is 180 ms, the longest a gathered record normally waits for the next
  // flush.
  static constexpr int64_t kSendIntervalUs = 180000;
  // Microseconds as well: 15 s, or some 83 send intervals.
  static constexpr int64_t kSyncTimeoutUs = 15000000;

  static ClassManager* GetInstance();

  // The ports are moved into a const member, so the channels' getters and the fetcher cannot be
  // exchanged during the hub's life; a test has to pass its own here.
  explicit ClassManager(ClassManagerPorts ports);
  ~ClassManager() override;

  virtual int ToSyncCommandType(int type);

  // The pointers carry no type. CommandText::Format picks the pointee type from the command type,
  // for example two int32_t for type 34 or one int64_t for type 8, so a caller passing a pointer
  // to another type gets no compile error.
  void SendCommand(int type, const void* first, const void* second);
  bool ParseCommands(const std::string& text, CommonCommandInfoVec* out);
  void ExecuteCommands(const CommonCommandInfoVec& records);
  void HandleCommandText(const std::string& text);
  static int ToDrawOpType(int type);

  void StartSendLoop();
  void StopSendLoop();
  void AppendOutgoingText(const std::string& record);

  void BeginCacheMessages();
  void ReplayCachedMessages();

  void FetchServerData(const std::string& url, const std::string& tag);
  // Takes the records by value, so the analysis does not depend on the caller's vector staying
  // alive or unchanged.
  void AnalyzeServerData(CommonCommandInfoVec records);
  void SetSyncState(int state);
  void SetPeerVersion(int version);

  void RegisterAgoraCallbacks();
  void RegisterNimCallbacks();

signals:
  void SignalNimMemberNotifyCallback(std::string session_id, int channel_type, std::string uid,
                                     int code);
  void SignalNimHangupNotifyCallback(std::string session_id, std::string uid);
  void SignalNimControlNotifyCallback(std::string session_id, std::string info, std::string uid);
  void SignalNimRecDataCallback(std::string session_id, int channel_type, std::string uid,
                                std::string data);
  void SignalNimConnectNotifyCallback(std::string session_id, int channel_type, int code,
                                      std::string json);
  void SignalAgoraMessageChannelReceive(std::string s_channel_id, std::string s_account,
                                        uint32_t uid, std::string s_msg);
  void SignalAgoraSignallingChannelJoinCb(std::string s_channel_id);
  void SignalAgoraSignallingChannelLeavedCb(std::string s_channel_id, int code);
  void SignalAgoraSignallingChannelJoinFailed(std::string s_channel_id, int error);
  void SignalAgoraSignallingChannelInviteEnd(std::string, std::string, uint32_t, std::string);
  void SignalAgoraSignallingChannelUserLeaved(std::string s_account, uint32_t uid);
  void SignalAgoraSignallingLogout(int ecode);
  void SignalAgoraSignallingMessageInstantReceive(std::string s_account, uint32_t uid,
                                                  std::string s_msg);
  void SignalAgoraMediaChannelLost();
  void SignalAgoraRejoinMediaChannelSuccess(std::string s_channel_id, uint32_t uid, int elapsed);
  void SignalAgoraMediaChannelError(bool bIgnore, int error);
  void SignalAgoraMediaChannelUserOffline(uint32_t uid);
  void SignalAgoraNetworkQuality(uint32_t uid, int tx_quality, int rx_quality);
  void SignalAgoraSignallingLogin(uint32_t uid, int ecode);
  void SignalAgoraSignallingReconnecting(uint32_t n_retry);
  void SignalAgoraSignallingReconnected(int value);

  // Carries a run of one side's strokes in order. The arguments are passed by value because a
  // queued connection copies them into the receiver's event; such types must be known to Qt's
  // meta-type system.
  void SignalExecuteStuDrawInfoList(std::list<DrawOpInfo> drawlist_info);
  void SignalExecuteTeaDrawInfoList(std::list<DrawOpInfo> drawlist_info);
  void SignalCommandUploadImage(std::string url);
  void SignalCommandTeaStartCourse(int64_t course_id, int64_t gmt_start);
  void SignalCommandEndCourse();
  void SignalCommandRefreshBalance();
  void SignalCommandTeaChangePage(One2OneCoursewareType course_type, int page);
  void SignalCommandTeaUploadImageFiles(std::string files, int file_type);
  void SignalCommandTeaChangePrice(std::string price);
  void SignalCommandStartObserve(std::string text);
  void SignalCommandReceiveObserveData(std::string text);
  void SignalCommandExchangeUserInfo(std::string str);
  void SignalCommandStuChangePage(One2OneCoursewareType course_type, int page);
  void SignalTeaRotateImage(int rotation);
  void SignalCommandStuRecvCourseStart(std::string p_course_id);
  void SignalCommandExchangeData(int verson_id, int pc_id);
  void SignalCommandClassUploadPPT(int count, std::string files);
  void SignalCommandClassChangePPTPage(int index, int page);
  void SignalCommandClassClearPPT(int index);
  void SignalCommandClassStartUpload();
  void SignalCommandClassUploaded(std::string text);
  void SignalCommandVersion();
  void SignalCommandWebViewShow(int show);
  void SignalCommandLoadPPTUrl(std::string url);
  void SignalCommandSwitchPPTPageStep(int page, int step);
  void SignalCommandTeaAddVedioCourseware(std::string name, std::string url);
  void SignalCommandTeaPlayVedio(int state, int64_t position);
  void SignalCommandTeaStopVedio(int64_t position);
  void SignalCommandStuAskForData();
  void SignalCommandSyncData();

  void SignalAnalyzeServerDataEnd(CommonCommandInfoVec records);
  // CommandExecutor gathers the camera records of a whole run into one list, which is why this
  // takes a vector and not a single record.
  void SignalCameraState(CommonCommandInfoVec records);

private:
  // Whether the id is the current data channel's.
  bool IsCurrentChannel(const std::string& channel_id) const;
  void Cache(CachedMessage message);
  // The step's kind tells which member is filled: ops for a teacher or student batch, camera for
  // the camera list, record for a single command.
  void EmitStep(const ExecutionStep& step);
  void EmitCommand(const CommonCommandInfo& record);
  void OnAgoraChannelMessage(const std::string& channel, const std::string& account, uint32_t uid,
                             const std::string& text);
  void OnNimRecData(const std::string& session_id, int channel_type, const std::string& uid,
                    const std::string& data);
  // Runs for the first of download and time-out only.
  bool TakeSyncWait();
  // The list is a parameter so that the same replacement can serve both vendors' registrations;
  // the fresh removers are taken by value and can be moved in.
  void ReplaceRegistrations(std::vector<ObserverRemover>* list, std::vector<ObserverRemover> fresh);

  const ClassManagerPorts ports_;
  std::mutex command_mutex_;
  std::mutex pending_mutex_;
  // The pointer is const but the outbox is not: it cannot be replaced, while its text changes
  // under its own mutex.
  const std::shared_ptr<CommandOutbox> outbox_;
  // Apart from the weak flag of the whole object, so the send loop can be ended without ending
  // other pending callbacks.
  nbase::WeakCallbackFlag send_loop_flag_;
  std::mutex cache_mutex_;
  std::vector<CachedMessage> cache_;
  bool caching_ = false;
  std::mutex registration_mutex_;
  std::vector<ObserverRemover> nim_registrations_;
  std::vector<ObserverRemover> agora_registrations_;
  // Atomic makes each read or write whole by itself; a check followed by a change would still need
  // a lock or a compare-and-exchange.
  std::atomic<int> sync_state_{kSyncNormal};
  CommonCommandInfoVec pending_;
  std::mutex sync_wait_mutex_;
  nbase::WeakCallbackFlag sync_timeout_flag_;
  std::atomic<int> peer_version_{0};
};
