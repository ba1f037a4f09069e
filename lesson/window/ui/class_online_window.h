/*
 * Declares the window that owns a running lesson, with its methods implemented across several
 * source files that share the private fields below. Signals and slots carry results from services,
 * vendor links and student commands into that shared state, while the inline getters let the bars
 * and tests read it. The bars, popups and boxes are plain pointers that start null, so code that
 * may run before they are built has to test them first. Repeating work hangs on cancellable flags
 * held as members, with periods in microseconds, whereas warning limits and countdowns are in
 * seconds.
 */
#pragma once

#include <QPoint>
#include <functional>
#include <cstdint>
#include <ctime>
#include <list>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "foundation/records/common_command_info.h"
#include "foundation/records/cpu_result.h"
#include "foundation/records/heart_data_check.h"
#include "foundation/records/one2one_call_info.h"
#include "foundation/records/one2one_courseware_type.h"
#include "foundation/widgets/draw_op_info.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

// Pointers and references to these types are all this header needs, so a source file that calls
// into one of them must include its full header itself.
class AfterClassBox;
class ChatChangeForm;
class ClassOnlineLeftBarFormEx;
class ClassOnlineRightBarFormEx;
class ClassOnlineTopBarFormEx;
class ClassSettingMenuForm;
class MissionBox;
class ModifyPriceForm;
class PhoneScanForm;
class QFrame;
class QLabel;
class QTimer;
class QVBoxLayout;
class UploadErrorFormEx;

namespace nim {
struct IMMessage;
}

// The window of a live one-to-one lesson: the three bars, the devices on the
// call's chat channel, the tablet data channel, billing from start to end,
// the links to the student and the CPU watch. One per process, registered
// under its class name; every asynchronous result comes back as a queued
// signal of the window and is dropped once the window is gone.
class ClassOnlineWindow : public BaseWindow,
                          public ClassOnlineWindowInterface,
                          public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // This size and the height below are applied with setFixedSize, so outside the maximised state
  // the user cannot resize the window. Dragging out of the maximised state also scales the grab
  // point by this width.
  static constexpr int kNormalWidth = 1034;
  static constexpr int kNormalHeight = 612;
  // Rows from the top that drag and maximise the window.
  static constexpr int kTitleBandHeight = 65;
  // Starting value of reconnect_countdown_, in seconds.
  static constexpr int kReconnectSeconds = 60;
  static constexpr int kStartCheckTicks = 10;
  static constexpr int kHeartbeatFailuresToEnd = 6;
  static constexpr int kHeartbeatEndCode = 207;
  // The three intervals are in microseconds: 30 seconds for the heartbeat, 1 second for the tick
  // and 180 seconds for the CPU watch.
  static constexpr int64_t kHeartbeatIntervalUs = 30000000;
  static constexpr int64_t kTickIntervalUs = 1000000;
  static constexpr int64_t kCpuIntervalUs = 180000000;
  // Seconds, unlike the intervals above. It is compared with a difference of NowSeconds values,
  // and a second warning needs strictly more than this many seconds since the last one.
  static constexpr int kCpuWarnSeconds = 600;
  // Both load limits are inclusive and either one is enough: 80% memory raises the warning even
  // when the CPU is idle.
  static constexpr double kCpuWarnPercent = 80.0;
  static constexpr int kMemoryWarnPercent = 80;
  static constexpr int kOpenVolume = 100;

  ClassOnlineWindow(const One2OneCallInfo& info, QWidget* parent = nullptr);
  ~ClassOnlineWindow() override;

  // BaseWindow
  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  // ClassOnlineWindowInterface
  QWidget* GetWindowWidget() override { return this; }
  quintptr GetWindowHandle() const override;
  uint64_t GetCourseId() const override { return course_id_; }
  // Answers from the process-wide exchange version, not from a field of this window.
  int GetPeerClientVersion() const override;
  void MinimiseForCapture() override;
  void RestoreAfterCapture() override;
  // The point is in this window's coordinates and is mapped to the screen when the popup is
  // placed; the same holds for the setting menu and the volume popup.
  void ShowPhoneScan(const QPoint& point) override;
  void ShowSettingMenu(int x, int y) override;
  // Target 1 means the microphone and any other value the speaker, as in SetVolume.
  void ShowVolumePopup(const QPoint& point, int target) override;
  void ShowModifyPrice() override;
  // Takes effect only while course_id_ is 0 and only if the text parses as a number; otherwise
  // both the stored price and the bar stay as they were.
  void OnPriceModified(const std::string& price) override;
  void SetVolume(int target, int percent) override;
  void SetSpeakerVolume(int percent) override;
  void SetMicVolume(int percent) override;
  void ShowCloseConfirm() override;
  void ToggleMaximized() override;
  void OnClickStart() override;
  void ClickStart() override;
  // Starting and stopping the camera go through the current chat channel and do nothing when there
  // is none.
  void StartDefaultCamera() override;
  void StopCamera() override;

  // Creation, services and teardown.
  void CloseForAppExit();
  void ShutdownLesson();
  void StopLessonTimers();
  // Returns 0 when there is no chat channel, so a caller cannot tell that case from a volume of
  // zero. GetMicVolume does the same.
  int GetSpeakerVolume() const;
  int GetMicVolume() const;
  // Refers to the window's own copy, so it must not outlive the window, and its price can change
  // through OnPriceModified until the course starts.
  const One2OneCallInfo& GetCallInfo() const { return call_info_; }

  // Lifecycle.
  void StartBilling();
  void BeginLesson();
  void RequestHeartCheck();
  void OnEndCourse(int result);
  void EndBilling();
  void ShowAfterClass(int ended_here);
  void ShowMission();

  // Links and student commands.
  void OnNimConnectSuccess();
  void SendExchangeInfo();
  void OnFilteredImMessage(const nim::IMMessage& message);
  void SendErrorBookPages();

  // The disconnect unit.
  void SendP2PMessage(int code, int64_t msg_time);
  void OnP2PMessage(const std::string& text);
  void RejoinDataChannel();
  void OnSelfReconnected();
  void ShowNetUnstable();
  void ShowConnectionLostBox(bool self);
  void ResumeAfterReconnect();
  void OnPeerEndCourse();
  // Leaves the chat, data and WebSocket data channels; any thread.
  static void LeaveChannels();

  // CPU watch: the repeating task starts a detached sampler thread, which
  // reaches the window only through the report, queued to the GUI thread.
  using CpuReport = std::function<void(CpuResult)>;
  // Static, so it has no access to window state; whatever the sampler needs must come in through
  // the two arguments.
  static void StartCpuSampler(const CpuReport& report, int pid);
  // Samples on the calling thread and calls the report at most once; a reading of practically zero
  // total CPU is dropped without a report.
  static void SampleCpu(const CpuReport& report, int pid);

  // Frame.
  void RestoreNormalSize();
  // Opens the device check through a port supplied from outside and restarts the camera when that
  // calls back, provided the window still exists.
  void ShowDeviceDetect();
  // Does nothing once the program is closing or the peer has ended, so a late callback cannot
  // switch the camera back on.
  void RestartCamera();
  // Actions 1 and 2 set the speaker and microphone volume from the value, 3 opens the device check
  // and ignores the value, and other actions are ignored.
  void OnSettingMenuAction(int action, int value);

  // Read by the bars, the disconnect unit and tests.
  int GetSelfLinkState() const { return self_state_; }
  int GetPeerLinkState() const { return peer_state_; }
  int GetReconnectCountdown() const { return reconnect_countdown_; }
  int GetClockSeconds() const { return clock_seconds_; }
  uint64_t GetPendingCourseId() const { return pending_course_id_; }
  bool IsStartAllowed() const { return start_allowed_; }
  bool IsBillingEnded() const { return billing_ended_; }
  bool IsStudentEnded() const { return student_ended_; }
  bool IsPeerEnded() const { return peer_ended_; }
  QLabel* GetReconnectLabel() const { return reconnect_label_; }
  QTimer* GetReconnectTimer() const { return reconnect_timer_; }
  ClassOnlineLeftBarFormEx* GetLeftBar() const { return left_bar_; }
  ClassOnlineRightBarFormEx* GetRightBar() const { return right_bar_; }
  MissionBox* GetMissionBox() const { return mission_box_; }
  AfterClassBox* GetAfterClassBox() const { return after_class_box_; }
  // Null until ShowModifyPrice first runs; the form is then kept for later openings. The phone
  // scan form follows the same pattern.
  ModifyPriceForm* GetPriceForm() const { return price_form_; }
  PhoneScanForm* GetPhoneScanForm() const { return phone_scan_form_; }

  // The process-wide values of the window's unit.
  static bool IsClosing();
  // The pen has focus while the program is the active one.
  void OnApplicationStateChanged(Qt::ApplicationState state);
  // Static along with its setter and the closing flag, so the value belongs to the process and is
  // not tied to one window object.
  static int GetExchangeVersion();
  static void SetExchangeVersion(int version);
  static void SetClosing(bool closing);

signals:
  // The signals take their arguments by value, so a queued delivery works on its own copy. Custom
  // types such as HeartDataCheck and CpuResult must be known to Qt's meta-type system for that to
  // work.
  void SignalMsgError(bool with_message, std::u16string message);
  void SignalStartCourseSuccess(uint64_t course_id, uint64_t begin_time);
  void SignalStartCourseFail(std::u16string message);
  void SignalSendCounter();
  void SignalHeartCheck(int code, std::u16string message, HeartDataCheck data);
  void SignalRefreshStuBalance(HeartDataCheck data);
  void SignalGetServTime(time_t server_time);
  void SignalDelayClose();
  void SignalEndServerImAndClose();
  void SignalRepeatConnectTimes();
  void SignalCloseConnectForm();
  void SignalJoinChannelCB(std::string channel_id, int code);
  void SignalUnconnectRejoinChannel();
  // Raised from the sampler's report once it has reached the GUI thread, and not raised when the
  // program is closing.
  void SignalCheckCpu(CpuResult result);
  void SignalCheckStartCourseState();
  void SignalMobilePhoneImage(std::vector<std::string> urls);
  void SignalSetZegoNetStatus(int status);
  void SignalGetErrorStartPage(std::vector<std::string> urls, int start_page);
  void SignalSendErrorbooks();

public slots:
  // Lifecycle.
  void SlotMsgError(bool with_message, std::u16string message);
  void SlotStartCourseSuccess(uint64_t course_id, uint64_t begin_time);
  void SlotStartCourseFail(std::u16string message);
  void SlotCheckStartCourseState();
  void SlotCommandStuRecvCourseStart(std::string text);
  void SlotSendCounter();
  void SlotHeartCheck(int code, std::u16string message, HeartDataCheck data);
  void SlotCommandRefreshBalance();
  void SlotRefreshStuBalance(HeartDataCheck data);
  void SlotGetServTime(time_t server_time);
  void SlotEndServerImAndClose();
  void SlotDelayClose();
  // Tests the closing flag again, because closing may begin between the signal and this slot.
  void SlotCheckCpu(CpuResult result);

  // Vendor links.
  void SlotAgoraSignallingLogin(uint32_t uid, int code);
  void SlotAgoraSignallingLogout(int code);
  void SlotAgoraSignallingReconnecting(uint32_t retry);
  void SlotAgoraSignallingReconnected(int value);
  void SlotAgoraSignallingChannelJoinCb(std::string channel_id);
  void SlotAgoraSignallingChannelLeavedCb(std::string channel_id, int code);
  void SlotAgoraSignallingChannelJoinFailed(std::string channel_id, int code);
  void SlotAgoraSignallingChannelUserLeaved(std::string account, uint32_t uid);
  void SlotAgoraSignallingMessageInstantReceive(std::string account, uint32_t uid,
                                                std::string text);
  void SlotAgoraMessageChannelReceive(std::string channel_id, std::string account, uint32_t uid,
                                      std::string text);
  void SlotAgoraMediaChannelLost();
  void SlotAgoraRejoinMediaChannelSuccess(std::string channel_id, uint32_t uid, int elapsed);
  void SlotAgoraMediaChannelError(bool ignored, int error);
  void SlotAgoraMediaChannelUserOffline(uint32_t uid);
  void SlotNetworkQuality(uint32_t uid, int transmit, int receive);
  void SlotNimConnectNotifyCallback(std::string call_id, int kind, int code, std::string text);
  void SlotNimMemberNotifyCallback(std::string call_id, int kind, std::string account, int code);
  void SlotNimControlNotifyCallback(std::string call_id, std::string info, std::string uid);
  void SlotNimRecDataCallback(std::string call_id, int kind, std::string account,
                              std::string data);
  void SlotUpdateReconnectTime();
  void SlotInviteEnd();

  // Student commands.
  void SlotExecuteStuDrawInfoList(std::list<DrawOpInfo> list);
  void SlotCommandUploadImage(std::string url);
  void SlotCommandEndCourse();
  void SlotCommandExchangeUserInfo(std::string text);
  void SlotCommandStuChangePage(One2OneCoursewareType kind, int page);
  void SlotCommandExchangeData(int version, int pc_id);
  void SlotMobilePhoneImage(std::vector<std::string> urls);

  // Error-book pages.
  void SlotSendErrorbooks();
  void SlotUploadErrorSuccess(std::vector<std::string> urls);
  void SlotUploadFinish();
  void SlotGetErrorStartPage(std::vector<std::string> urls, int start_page);

  // The disconnect unit.
  void SlotJoinChannelCB(std::string channel_id, int code);
  void SlotCommandSycnData();
  void SlotSyncServerDataEnd(CommonCommandInfoVec commands);
  void SlotSetZegoNetStatus(int status);

protected:
  // Press, move and release work as one drag through dragging_ and press_point_: press records the
  // grab point, move follows it and release ends it.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Takes the pen's window messages out of the normal flow; other events go on to BaseWindow.
  bool event(QEvent* event) override;
  // Starts the left bar's capture once the window has really become minimised, which is later than
  // the call that asked for it.
  void changeEvent(QEvent* event) override;

private:
  void BuildForm();
  void BuildBars();
  void OpenUploadErrorForm();
  // May be called again: it cancels the earlier repeating task first, so samplers do not add up.
  void StartCpuWatch();
  void SendExchange();
  void ShowBalances(const HeartDataCheck& data);
  void MarkUploadsFinished();
  void StopBoardsAndPopups();
  // The right bar's video views; 0 without the bar.
  int OwnVideoView() const;
  int PeerVideoView() const;
  void ConnectHubSignals();
  void ConnectOwnSignals();
  void InitService();
  void OpenSocketChannel();
  void OnGetServTime(int64_t server_time);
  void StartRecordingService();
  void StopRecordingService();
  void PostExchangeTask();
  void CloseDevices();
  void NotifyLogProcess();
  void SendCourseEndMessage();
  void ReportLessonEvent(const char* type, const char* content);
  // Moves the widget in this window's own coordinates, so it suits child widgets, whereas
  // PlaceBeside computes a screen position for popups.
  void CentreOnWindow(QWidget* widget) const;
  void PlaceBeside(QWidget* popup, const QPoint& point) const;
  // Must run after each change of window size, since the centred boxes, the shade and the
  // reconnect label do not follow the size by themselves.
  void ReplaceOpenShade();
  // Seconds on the task clock: steady, and moved by tests.
  static int64_t NowSeconds();
  // Links: vendor and peer events count only while the lesson runs here.
  bool IgnoresLinkEvents() const;
  void OnPeerLeft();
  void SetCountdownText();
  // Left of the right bar, below the top bar.
  void PlaceReconnectLabel();
  // The peer's end, accepted once.
  void EndForPeer();

  // Layouts of the form "o2oForm".
  QFrame* frame_ = nullptr;
  QVBoxLayout* top_layout_ = nullptr;
  QVBoxLayout* left_layout_ = nullptr;
  QVBoxLayout* right_layout_ = nullptr;

  ClassOnlineTopBarFormEx* top_bar_ = nullptr;
  ClassOnlineLeftBarFormEx* left_bar_ = nullptr;
  ClassOnlineRightBarFormEx* right_bar_ = nullptr;
  // Whenever this is set, shade_frame_ must be set too: ReplaceOpenShade tests only the form and
  // then resizes the shade.
  UploadErrorFormEx* upload_error_form_ = nullptr;
  QFrame* shade_frame_ = nullptr;
  // Held by value, so the window does not depend on the lifetime of the constructor's argument.
  // The price is overwritten here when it is modified before the start.
  One2OneCallInfo call_info_;
  bool start_allowed_ = true;
  // Zero means no course is running. The price can be changed only while it is zero, and pen input
  // is handed on together with whether it is nonzero.
  uint64_t course_id_ = 0;
  uint64_t pending_course_id_ = 0;
  int64_t course_begin_time_ = 0;
  int start_check_count_ = 0;
  int clock_seconds_ = 0;
  int64_t opening_time_ = 0;
  int heartbeat_failures_ = 0;
  nbase::WeakCallbackFlag start_check_task_;
  nbase::WeakCallbackFlag heartbeat_task_;
  nbase::WeakCallbackFlag clock_task_;
  // Once set, it keeps RestartCamera from opening the camera again.
  bool peer_ended_ = false;
  int64_t server_time_ = 0;
  ModifyPriceForm* price_form_ = nullptr;
  PhoneScanForm* phone_scan_form_ = nullptr;
  ClassSettingMenuForm* setting_menu_ = nullptr;
  // Index 1 holds the microphone popup and index 0 the speaker popup; each is built on first use
  // and then reused.
  ChatChangeForm* volume_popups_[2] = {nullptr, nullptr};
  QTimer* reconnect_timer_ = nullptr;
  QLabel* reconnect_label_ = nullptr;
  // Cancelling it stops new samples from being started, but a sampler thread that is already
  // running still finishes.
  nbase::WeakCallbackFlag cpu_sampler_task_;
  int reconnect_countdown_ = kReconnectSeconds;
  int self_state_ = 2;
  int peer_state_ = 2;
  // Set only by a left press in the title band and cleared by the release of any button.
  bool dragging_ = false;
  // Where the cursor holds the window, measured from its top left corner. Moving subtracts it from
  // the global cursor position, so it is recomputed when a drag shrinks a maximised window.
  QPoint press_point_;
  // In NowSeconds units. It starts at 0, so the first warning also needs that clock to have passed
  // kCpuWarnSeconds.
  int64_t last_cpu_warning_time_ = 0;
  // Copied into the sampler task when the CPU watch starts, so it has to be set before then; a
  // later change would not reach the running task.
  int process_id_ = 0;
  int last_transmit_quality_ = -1;
  int last_receive_quality_ = -1;
  // Re-centred after a size change only while visible, as is the after-class box.
  MissionBox* mission_box_ = nullptr;
  AfterClassBox* after_class_box_ = nullptr;
  bool billing_ended_ = false;
  bool student_ended_ = false;
  bool error_books_sent_ = false;
  bool upload_form_finished_ = false;
  bool error_pages_sent_ = false;
  std::vector<std::string> error_book_urls_;
  // Removed at teardown, so that no handler piles up per lesson.
  ObserverRemover filter_handler_remover_;
};

// Shows, raises and activates the open lesson window, or builds one for the call.
void ShowClassOnlineWindow(const One2OneCallInfo& info);
// The open lesson window itself, or null.
ClassOnlineWindow* FindClassOnlineWindow();
