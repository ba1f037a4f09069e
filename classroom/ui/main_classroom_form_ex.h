#pragma once

#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "classroom/chatroom_entry_steps.h"
#include "classroom/classroom_link_watch.h"
#include "classroom/classroom_window_ports.h"
#include "classroom/member_entry_reports.h"
#include "classroom/wb_data_recorder.h"
#include "foundation/records/class_member_info.h"
#include "foundation/records/classroom_info.h"
#include "foundation/records/common_command_info.h"
#include "foundation/records/start_course_info.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"
#include "ui_kit/delay_timer.h"

class ClassroomPanels;
class QVBoxLayout;

// The teacher's group-class window: enters the class's chat room and channels,
// starts and ends the class, keeps it alive, follows the room's events and
// records the lesson's data. One per process. Results from other threads come
// back as its queued signals; every posted task dies with the window.
class MainClassroomFormEx : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using PanelsFactory = std::function<ClassroomPanels*(MainClassroomFormEx* window)>;

  static constexpr int64_t kHeartbeatIntervalUs = 30000000;
  static constexpr int64_t kStatusIntervalUs = 10000000;
  static constexpr int64_t kDataRequestIntervalUs = 10000000;
  static constexpr int64_t kFlushIntervalUs = 3000000;
  static constexpr int64_t kEntryCheckDelayUs = 30000000;
  static constexpr int64_t kMeetingDelayUs = 1000000;
  static constexpr int64_t kCloseDelayUs = 3000000;
  static constexpr int kHeartbeatFailuresReported = 12;
  static constexpr int kExchangeVersion = 9;

  // A null timer ticks the link countdown on a real one-second timer.
  MainClassroomFormEx(ClassroomWindowPorts ports, PanelsFactory panels,
                      std::unique_ptr<DelayTimer> link_ticker = nullptr);
  ~MainClassroomFormEx() override;

  // The ports and panels of windows the opener makes; start-up sets them.
  static void SetUp(ClassroomWindowPorts ports, PanelsFactory panels);
  // The open window, or a new one that enters the room.
  static MainClassroomFormEx* OpenClassroomWindow(const std::string& room_number,
                                                  const ClassroomInfo& info);
  static MainClassroomFormEx* GetMainClassroomWindow();
  // From the first close step until the next window is built.
  static bool IsClosing();

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  void RequestEnter(const std::string& room_number, const ClassroomInfo& info);
  void DelayClose();
  void CloseOnAppExit();
  // A chat line of the teacher to the class.
  void SendChatLine(const std::u16string& text);
  void OpenTeacherCamera();
  void CloseTeacherCamera();

  void OnGetMembersCallback(int64_t room_id, int code,
                            const std::list<nim_chatroom::ChatRoomMemberInfo>& members);

  const ClassroomInfo& RoomInfo() const { return room_info_; }
  bool IsClassStarted() const { return class_started_; }
  bool ChannelsJoined() const { return channels_joined_; }
  bool IsLeaving() const { return leaving_; }
  int HeartbeatFailures() const { return heartbeat_failures_; }
  const ClassroomLinkWatch& LinkWatch() const { return *link_watch_; }
  WbDataRecorder& Recorder() { return *recorder_; }
  ClassroomPanels* Panels() const { return panels_; }
  // The board panel's signal level for the vendor's qualities.
  static int NetworkLevel(int tx_quality, int rx_quality);

signals:
  void SignalApiHeartBeat(int code, std::u16string message, uint64_t cur_time);
  void SignalApiStartCourse(int code, std::u16string message, StartCourseInfo info);
  void SignalRequestEnterCallback(int code, std::string token);
  void SignalDelayClose();
  void SignalLeaveRoom();
  void SignalAddMember(std::vector<ClassMemberInfo> members, bool welcome);
  void SignalRequestRoomError(std::u16string text, int code);
  void SignalKickOutMember(std::string accid);
  void SignalQiniuUploadSuccess(std::string url, std::u16string file);
  void SignalJoinChannelCB(std::string channel, int code);
  void SignalShowInviteTip();
  void SignalMeetingInit();

public slots:
  void SlotStartCourse();
  void SlotEndCourse();
  void SlotDelayClose();
  void SlotOnBtnCloseClicked();

  // Enter, start, end, leave.
  void SlotApiStartCourse(int code, std::u16string message, StartCourseInfo info);
  void SlotRequestEnterCallback(int code, std::string token);
  void SlotEnterRoom(int code, int step, int64_t room_id, std::string creator_id);
  void SlotJoinChannel(int code, std::u16string message);
  void SlotLeaveRoom();
  void SlotRequestRoomError(std::u16string text, int code);

  // Chat-room events and received commands.
  void SlotReceiveMsgTypeNotification(int id, std::string accid, std::string nick);
  void SlotReceiveMsgTypeText(std::string text, std::string accid, std::string nick);
  void SlotReceiveMsgTypeMeeting(std::string text, std::string accid);
  void SlotExitRoom(int64_t room_id, int reason);
  void SlotLinkCondition(int64_t room_id, int condition);
  void SlotAddMember(std::vector<ClassMemberInfo> members, bool welcome);
  void SlotKickOutMember(std::string accid);
  void SlotCommandEndCourse();
  void SlotCommandStuAskForData();
  // Camera states a member's client reported about itself.
  void SlotCommandCamaraStaus(CommonCommandInfoVec records, std::string sender_user_id);
  void SlotShowInviteTip();

  // Heartbeat, status and link watch.
  void SlotApiHeartBeat(int code, std::u16string message, uint64_t cur_time);
  void SlotAgoraSignallingLogin(uint32_t uid, int code);
  void SlotAgoraSignallingLogout(int code);
  void SlotAgoraSignallingReconnecting(uint32_t retry);
  void SlotAgoraSignallingReconnected(int value);
  void SlotJoinChannelCB(std::string channel, int code);
  void SlotCommandSycnData();
  void SlotSyncServerDataEnd(CommonCommandInfoVec records);
  void SlotNetworkQuality(uint32_t uid, int tx_quality, int rx_quality);

  // Lesson data.
  void SlotAgoraMessageChannelReceive(std::string channel, std::string account, uint32_t uid,
                                      std::string message);
  void SlotCommandClassStartUpload();
  void SlotQiniuUploadSuccess(std::string url, std::u16string file);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void ConnectSignals();
  void StartWindowTasks();
  void StartRoomTasks();
  void StopTasks();
  // The status command with the link as the flag says.
  std::function<void()> StatusTask(std::shared_ptr<std::atomic<bool>> online) const;
  void SendStatusCommand(bool online);
  void OnWriteFile();
  // Every lesson record, sent or received, goes into the class's data file.
  void AppendWbRecord(const std::string& text);
  void ReportCameraStates(const std::string& account, const std::string& message);
  void InitLessonLog();
  void MeetingInit();
  void QueryMembers();
  void OpenDevices();
  void ReleaseDevices();
  void RequestStartCourse();
  void HandleRoomError(std::u16string text, int code);
  void ReportClassroomError(const std::string& text);
  void ReportLogEvent(const char* type, const char* content, const char* source);
  void LeaveRoomRequest();
  void OnReconnected();
  void OnDataChannelJoined();
  void RejoinDataChannel();
  void OnLinkLost(ClassroomLinkWatch::LinkState state);
  void ShowReconnectedFailBox(bool show);
  void InitWBDataFile();
  void UploadWbData();
  void CompressAndUploadWbData(const std::string& data);
  bool FromMember(const std::string& accid, const char* what) const;
  // The member's own name, or the one the chat room gave with the event.
  std::u16string MemberName(const std::string& accid, const std::u16string& nick) const;
  int64_t NowMs() const;

  ClassroomWindowPorts ports_;
  PanelsFactory panels_factory_;
  ClassroomPanels* panels_ = nullptr;
  QVBoxLayout* layout_ = nullptr;

  std::string room_number_;
  std::string enter_token_;
  ClassroomInfo room_info_;
  bool channels_joined_ = false;
  bool class_started_ = false;
  bool room_entered_ = false;
  std::string creator_id_;
  MemberEntryReports entry_reports_;
  bool meeting_init_done_ = false;
  // Shared with the tasks, which never touch the window itself.
  std::shared_ptr<std::atomic<bool>> data_requested_;
  std::shared_ptr<std::atomic<bool>> data_channel_online_;
  int64_t enter_time_ms_ = 0;
  int64_t start_time_ = 0;
  int heartbeat_failures_ = 0;
  int last_tx_quality_ = -1;
  int last_rx_quality_ = -1;
  bool leaving_ = false;
  ChatroomEntrySteps entry_steps_;
  std::shared_ptr<WbDataRecorder> recorder_;
  std::unique_ptr<ClassroomLinkWatch> link_watch_;

  nbase::WeakCallbackFlag heartbeat_flag_;
  nbase::WeakCallbackFlag status_flag_;
  nbase::WeakCallbackFlag data_request_flag_;
  nbase::WeakCallbackFlag flush_flag_;
};
