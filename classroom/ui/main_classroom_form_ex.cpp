// The group-class window's way in (chat room, channels, devices), the class
// start and end, and the ways out.
#include "classroom/ui/main_classroom_form_ex.h"

#include <QCloseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <json/value.h>
#include <json/writer.h>

#include "classroom/ui/classroom_panels.h"
#include "foundation/class_online_log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "foundation/user_folders.h"
#include "foundation/window_class_names.h"
#include "lesson/core/lesson_command_type.h"
#include "platform/nim/nim_res_code_def.h"
#include "ui_kit/window_registry.h"

namespace {

// Answers to the enter request that get their own text in SlotRequestEnterCallback; other failures
// show the code itself.
constexpr int kRoomBlackListed = 403;
constexpr int kRoomMissing = 404;
constexpr int kTimedBoxSeconds = 3;
constexpr int kMinimumWidth = 1100;
constexpr int kMinimumHeight = 670;

// Belongs to the process, not to a window, so IsClosing can still answer after the window is
// deleted. DelayClose and CloseOnAppExit set it and do nothing when it is already set, so the
// closing steps run once; the constructor clears it.
bool g_classroom_closing = false;

struct ClassroomWindowSetUp {
  ClassroomWindowPorts ports;
  MainClassroomFormEx::PanelsFactory panels;
};

// Built on first use and kept for the life of the process. OpenClassroomWindow copies from it, so
// one SetUp serves every window opened later.
ClassroomWindowSetUp& WindowSetUp() {
  static ClassroomWindowSetUp set_up;
  return set_up;
}

std::u16string Text(const QString& text) { return text.toStdU16String(); }

// The format is a printf pattern and must hold exactly one int conversion, in every translation
// too: "failed (%d)" with 500 gives "failed (500)".
std::u16string TextWithNumber(const QString& format, int number) {
  return QString::asprintf(format.toUtf8().constData(), number).toStdU16String();
}

}  // namespace

// The recorder takes its clock from ports_, not from the parameter, which has already been moved
// from; this relies on ports_ being declared before recorder_. The link watch gets hooks that
// capture this, and the window owns the watch. The hooks check panels_ because it stays null until
// InitWindow.
MainClassroomFormEx::MainClassroomFormEx(ClassroomWindowPorts ports, PanelsFactory panels,
                                         std::unique_ptr<DelayTimer> link_ticker)
    : ports_(std::move(ports)),
      panels_factory_(std::move(panels)),
      data_requested_(std::make_shared<std::atomic<bool>>(false)),
      data_channel_online_(std::make_shared<std::atomic<bool>>(true)),
      recorder_(std::make_shared<WbDataRecorder>(ports_.nowMs)) {
  ClassroomLinkWatch::Hooks hooks;
  hooks.showLabel = [this](const std::u16string& text) {
    if (panels_) {
      panels_->ShowNetState(text);
    }
  };
  hooks.hideLabel = [this] {
    if (panels_) {
      panels_->ShowNetState(std::u16string());
    }
  };
  hooks.reconnected = [this] { OnReconnected(); };
  hooks.failBox = [this](bool show) { ShowReconnectedFailBox(show); };
  link_watch_ = std::make_unique<ClassroomLinkWatch>(std::move(hooks), std::move(link_ticker));
  setAttribute(Qt::WA_DeleteOnClose);
  CLASSROOM_PORT(ports_, resetMembers);
  g_classroom_closing = false;
}

// Stops the tasks again for a window that is destroyed without passing through DelayClose or
// CloseOnAppExit.
MainClassroomFormEx::~MainClassroomFormEx() {
  StopTasks();
  CLASSROOM_PORT(ports_, releaseFreedMemory);
}

void MainClassroomFormEx::SetUp(ClassroomWindowPorts ports, PanelsFactory panels) {
  WindowSetUp().ports = std::move(ports);
  WindowSetUp().panels = std::move(panels);
}

MainClassroomFormEx* MainClassroomFormEx::GetMainClassroomWindow() {
  return qobject_cast<MainClassroomFormEx*>(WindowRegistry::GetInstance().GetWindow(
      window_class_names::kMainClassroomFormEx, window_class_names::kMainClassroomFormEx));
}

// When a window is already open, the new room number and info are ignored: the teacher sees a
// toast and the caller gets the old window, still in its own room. RequestEnter comes last because
// it fills the title and student rows only if panels_ is there.
MainClassroomFormEx* MainClassroomFormEx::OpenClassroomWindow(const std::string& room_number,
                                                              const ClassroomInfo& info) {
  if (MainClassroomFormEx* open = GetMainClassroomWindow()) {
    CLASSROOM_PORT(WindowSetUp().ports, showToast,
                   Text(QObject::tr("CLASSROOM_LEAVE_ROOM_MSGTOAST")), kTimedBoxSeconds);
    return open;
  }
  auto* window = new MainClassroomFormEx(WindowSetUp().ports, WindowSetUp().panels);
  window->Create();
  window->show();
  window->RequestEnter(room_number, info);
  return window;
}

bool MainClassroomFormEx::IsClosing() { return g_classroom_closing; }

std::u16string MainClassroomFormEx::GetWindowClassName() const {
  return window_class_names::kMainClassroomFormEx;
}

std::u16string MainClassroomFormEx::GetWindowId() const {
  return window_class_names::kMainClassroomFormEx;
}

// Uses the port's clock when one is set, otherwise the system time, both in milliseconds.
int64_t MainClassroomFormEx::NowMs() const {
  return ports_.nowMs ? ports_.nowMs() : static_cast<int64_t>(GetCurrentTimeMs());
}

void MainClassroomFormEx::InitWindow() {
  setObjectName("wid_main");
  setWindowTitle(QObject::tr("MAIN_CLASSROOM_WINDOW_TITLE"));
  CLASSROOM_PORT(ports_, startCommandLoop);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(1, 1, 1, 1);
  // Without a factory, or when it returns null, the window runs with no panels, which is why the
  // other methods test panels_ before using it.
  panels_ = panels_factory_ ? panels_factory_(this) : nullptr;
  if (panels_ && panels_->Widget()) {
    layout_->addWidget(panels_->Widget());
  }
  // The slots are connected before events are hooked up and tasks begin, so no signal is emitted
  // without a receiver.
  ConnectSignals();
  CLASSROOM_PORT(ports_, connectEvents, this);
  StartWindowTasks();
}

// The connections use Qt's default type: a signal emitted on the window's own thread runs its slot
// before emit returns, while one from another thread is queued to the window's thread. Code after
// an emit must allow for both.
void MainClassroomFormEx::ConnectSignals() {
  connect(this, &MainClassroomFormEx::SignalApiHeartBeat, this,
          &MainClassroomFormEx::SlotApiHeartBeat);
  connect(this, &MainClassroomFormEx::SignalApiStartCourse, this,
          &MainClassroomFormEx::SlotApiStartCourse);
  connect(this, &MainClassroomFormEx::SignalRequestEnterCallback, this,
          &MainClassroomFormEx::SlotRequestEnterCallback);
  connect(this, &MainClassroomFormEx::SignalDelayClose, this, &MainClassroomFormEx::SlotDelayClose);
  connect(this, &MainClassroomFormEx::SignalLeaveRoom, this, &MainClassroomFormEx::SlotLeaveRoom);
  connect(this, &MainClassroomFormEx::SignalAddMember, this, &MainClassroomFormEx::SlotAddMember);
  connect(this, &MainClassroomFormEx::SignalRequestRoomError, this,
          &MainClassroomFormEx::SlotRequestRoomError);
  connect(this, &MainClassroomFormEx::SignalKickOutMember, this,
          &MainClassroomFormEx::SlotKickOutMember);
  connect(this, &MainClassroomFormEx::SignalQiniuUploadSuccess, this,
          &MainClassroomFormEx::SlotQiniuUploadSuccess);
  connect(this, &MainClassroomFormEx::SignalJoinChannelCB, this,
          &MainClassroomFormEx::SlotJoinChannelCB);
  connect(this, &MainClassroomFormEx::SignalShowInviteTip, this,
          &MainClassroomFormEx::SlotShowInviteTip);
  // The room id is read when the signal arrives, not here, so the query uses the id SlotEnterRoom
  // stored.
  connect(this, &MainClassroomFormEx::SignalMeetingInit, this, [this] {
    CLASSROOM_PORT(ports_, sendStateQuery, static_cast<int64_t>(room_info_.neteaseRoomId));
  });
}

// Starts the two tasks that do not need a room. Their closures hold copies of the port and the
// shared objects instead of this, because they run on the API thread while the GUI thread may be
// changing or destroying the window.
void MainClassroomFormEx::StartWindowTasks() {
  StdClosure answer = [requested = data_requested_, send = ports_.sendClassCommand] {
    // Exchange reads and clears the flag in one step, so several requests within one 10-second
    // interval lead to a single command, and a request made during the send waits for the next
    // tick.
    if (requested->exchange(false) && send) {
      send(TEA_CLASS_START_UPLOAD, nullptr, nullptr);
    }
  };
  PostRepeatedTask(kThreadApi, data_request_flag_.ToWeakCallback(answer), kDataRequestIntervalUs);
  StdClosure flush = [recorder = recorder_] { recorder->Flush(); };
  PostRepeatedTask(kThreadApi, flush_flag_.ToWeakCallback(flush), kFlushIntervalUs);
}

// Needs room_number_ and room_info_ to be set, since the beat copies both the number and the
// course id here; later changes to them do not reach a running heartbeat.
void MainClassroomFormEx::StartRoomTasks() {
  ClassroomWindowPorts::HeartbeatDone done = WeakOnGui<ClassroomWindowPorts::HeartbeatDone>(
      *this, [this](int code, const std::u16string& message, uint64_t cur_time) {
        emit SignalApiHeartBeat(code, message, cur_time);
      });
  StdClosure beat = [send = ports_.heartBeat, room = room_number_, course = room_info_.courseId,
                     done] {
    if (send) {
      send(room, course, done);
    }
  };
  // The repeated task first fires after its 30-second interval, so one beat is posted at once to
  // cover the start.
  PostTask(kThreadHeartbeat, heartbeat_flag_.ToWeakCallback(beat));
  PostRepeatedTask(kThreadHeartbeat, heartbeat_flag_.ToWeakCallback(beat), kHeartbeatIntervalUs);
  PostRepeatedTask(kThreadHeartbeat,
                   status_flag_.ToWeakCallback(StdClosure(StatusTask(data_channel_online_))),
                   kStatusIntervalUs);
}

// Cancels the link watch and all four task flags, so neither the room tasks nor the window tasks
// run on. It is called on both closing paths and again by the destructor, so it has to stand being
// repeated.
void MainClassroomFormEx::StopTasks() {
  link_watch_->Stop();
  heartbeat_flag_.Cancel();
  status_flag_.Cancel();
  data_request_flag_.Cancel();
  flush_flag_.Cancel();
}

// Names the log after the room and teacher: room 55 and user 7 give "55_Agora_tea_7_banke.log".
// The room id comes from room_info_, so RequestEnter stores the info before calling this.
void MainClassroomFormEx::InitLessonLog() {
  ClassroomTeacher teacher = CLASSROOM_PORT(ports_, teacher);
  int64_t user_id = 0;
  StringToInt64(teacher.userId, &user_id);
  std::u16string name = QString::asprintf("%llu_%s_tea_%lld_%s.log",
                                          static_cast<unsigned long long>(room_info_.neteaseRoomId),
                                          "Agora", static_cast<long long>(user_id), "banke")
                            .toStdU16String();
  CLASSROOM_PORT(ports_, setLessonLog, GetClassOnlineLogDir() + name);
}

void MainClassroomFormEx::RequestEnter(const std::string& room_number, const ClassroomInfo& info) {
  room_number_ = room_number;
  room_info_ = info;
  InitLessonLog();
  std::u16string title = QString::fromStdString(room_info_.course.title).toStdU16String();
  setWindowTitle(QString::fromStdU16String(title));
  if (panels_) {
    panels_->SetCourseTitle(title);
    panels_->AddEmptyStudentRows(room_info_.maxUserCnt);
  }
  // The chat-room id is still given as 0 here; SlotEnterRoom repeats the call with the real id
  // once the room is entered.
  CLASSROOM_PORT(ports_, setRoom, 0, room_number_, room_info_.maxUserCnt);
  // One clock reading serves as both the window's enter time and the recorder's base time, so the
  // two agree.
  enter_time_ms_ = NowMs();
  recorder_->SetBaseTimeMs(enter_time_ms_);
  StartRoomTasks();
  CLASS_ONLINE_LOG_LINE(CLT_BANKE,
                        u"MainClassroomFormEx::RequestEnter, room_id: {0}, course_id: {1}")
      .AppendInt64(static_cast<int64_t>(room_info_.neteaseRoomId))
      .AppendText(room_info_.courseId);
  CLASSROOM_PORT(
      ports_, requestEnter, static_cast<int64_t>(room_info_.neteaseRoomId),
      WeakOnGui<ClassroomWindowPorts::EnterDone>(*this, [this](int code, const std::string& token) {
        emit SignalRequestEnterCallback(code, token);
      }));
  if (CLASSROOM_PORT(ports_, takeFirstGuide) && panels_) {
    panels_->ShowGuidePages();
  }
}

// Second step of entering: a successful answer brings the token that the chat-room entry needs.
// Any failure here ends in HandleRoomError, which also closes the window.
void MainClassroomFormEx::SlotRequestEnterCallback(int code, std::string token) {
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"MainClassroomFormEx::SlotRequestEnterCallback, code: {0}")
      .AppendInt64(code);
  if (code != nim::kNIMResSuccess) {
    std::u16string text = TextWithNumber(QObject::tr("CLASSROOM_JION_ROOM_FAIL_MSGBOX"), code);
    if (code == kRoomBlackListed) {
      text = Text(QObject::tr("CLASSROOM_BLACK_NAME_LSIT_MSGBOX"));
    } else if (code == kRoomMissing) {
      text = Text(QObject::tr("CLASSROOM_CHATROOM_NOT_EXIST_MSGBOX"));
    }
    HandleRoomError(text, code);
    return;
  }
  enter_token_ = token;
  ClassroomTeacher teacher = CLASSROOM_PORT(ports_, teacher);
  Json::Value user;
  user["nickName"] = QString::fromStdU16String(teacher.name).toStdString();
  user["portraitUrl"] = teacher.portraitUrl;
  user["isTeacher"] = true;
  user["userId"] = teacher.userId;
  user["identifier"] = 1;
  user["agora_uid"] = Json::UInt(teacher.agoraUid);
  user["exchangeVersion"] = kExchangeVersion;
  // Empty indentation makes the writer put the JSON on one line. The result goes into "ext" as a
  // string, not as a nested object, so a reader has to parse it a second time.
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  std::string user_text = Json::writeString(writer, user);
  Json::Value enter_info;
  enter_info["ext"] = user_text;
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"MainClassroomFormEx::SlotRequestEnterCallback, user_info: {0}")
      .AppendText(user_text);
  int64_t room_id = static_cast<int64_t>(room_info_.neteaseRoomId);
  bool ok = CLASSROOM_PORT(ports_, enter, room_id, enter_token_, enter_info);
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"nim chatroom enter, room_id: {0}").AppendInt64(room_id);
  // A true result only means the entry was started; its outcome comes step by step to
  // SlotEnterRoom. The channel key is requested without waiting for that.
  if (!ok) {
    CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"ChatRoom::Enter error");
    ReportClassroomError("ChatRoom::Enter ret false");
    HandleRoomError(Text(QObject::tr("CLASSROOM_JION_ROOM_FAIL_MSGBOX_2")), -1);
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"classroom JoinChannel: {0}")
      .AppendText(room_info_.channelName);
  CLASSROOM_PORT(ports_, requestChannelKey, room_info_.channelName);
}

// Follows the chat-room entry through its steps. The earlier steps only mark the room as not
// entered and handle their own failures; code, room_id and creator_id matter only at kAuthDone,
// where the entry is accepted or the window closes.
void MainClassroomFormEx::SlotEnterRoom(int code, int step, int64_t room_id,
                                        std::string creator_id) {
  CLASS_ONLINE_LOG_LINE(
      CLT_BANKE, u"MainClassroomFormEx::SlotEnterRoom, room_id: {0}, code: {1}, creator_id: {2}")
      .AppendInt64(room_id)
      .AppendInt64(code)
      .AppendText(creator_id);
  // The tracker is told of each step before the switch, including those the switch ignores, as the
  // outcome is its judgement of the sequence and not of the code argument.
  ChatroomEntrySteps::Outcome outcome = entry_steps_.OnStep(step);
  switch (step) {
    case ChatroomEntrySteps::kConnecting:
      room_entered_ = false;
      // A connection that hangs reports no failed step, so this check looks again after 30
      // seconds. If authorisation finishes after 12 seconds, room_entered_ is true by then and
      // nothing happens; if it is still false, the error is reported and the window closes.
      PostDelayedOnGui(
          *this,
          [this] {
            if (!room_entered_) {
              ReportClassroomError("LongTimeConnectChatroom");
              emit SignalRequestRoomError(
                  Text(QObject::tr("CLASSROOM_CONNECT_CHATROOM_FIAL_MSGBOX")), -1);
            }
          },
          kEntryCheckDelayUs);
      if (outcome == ChatroomEntrySteps::kConnectingFailed) {
        ReportClassroomError("NIMChatRoomEnterStepServerConnecting fail");
        HandleRoomError(Text(QObject::tr("CLASSROOM_CONNECT_CHATROOM_FIAL_MSGBOX")), -1);
      }
      return;
    case ChatroomEntrySteps::kConnected:
      room_entered_ = false;
      return;
    case ChatroomEntrySteps::kAuthing:
      room_entered_ = false;
      if (outcome == ChatroomEntrySteps::kAuthingFailed) {
        ReportClassroomError("NIMChatRoomEnterStepRoomAuthing fail");
        HandleRoomError(Text(QObject::tr("CLASSROOM_AUTHORISE_FAIL_MSGBOX")), -1);
      }
      return;
    case ChatroomEntrySteps::kAuthDone:
      break;
    default:
      return;
  }
  // Reached only from kAuthDone. The creator id does not affect whether this counts as a failure,
  // only which text is shown.
  if (code != nim::kNIMResSuccess) {
    ReportClassroomError("OnEnterCallback error " + std::to_string(code));
    HandleRoomError(creator_id.empty() ? Text(QObject::tr("CLASSROOM_JOIN_CHATROOM_MSGBOX"))
                                       : Text(QObject::tr("CLASSROOM_CHATROOM_FAIL_MSGBOX")),
                    code);
    return;
  }
  if (room_id == 0) {
    ReportClassroomError("room_id is empty");
    HandleRoomError(Text(QObject::tr("CLASSROOM_CHATROOM_EMPTY_MSGBOX")), -1);
    return;
  }
  // The id the chat room reports replaces the one from the class info, and from here on state
  // messages, member queries and the exit use it.
  room_info_.neteaseRoomId = static_cast<uint64_t>(room_id);
  room_entered_ = true;
  creator_id_ = creator_id;
  if (panels_) {
    panels_->SetRoomId(room_id);
  }
  CLASSROOM_PORT(ports_, setRoom, room_id, room_number_, room_info_.maxUserCnt);
  MeetingInit();
  QueryMembers();
}

// Runs once per window, even if the room is entered again. The flag is set before the one-second
// delay, so a second entry within that second does not post another query.
void MainClassroomFormEx::MeetingInit() {
  if (meeting_init_done_) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"MeetingInit");
  meeting_init_done_ = true;
  PostDelayedOnGui(
      *this, [this] { emit SignalMeetingInit(); }, kMeetingDelayUs);
}

void MainClassroomFormEx::QueryMembers() {
  CLASSROOM_PORT(ports_, getMembersOnline, static_cast<int64_t>(room_info_.neteaseRoomId),
                 WeakOnGui<ClassroomWindowPorts::MembersDone>(
                     *this, [this](int64_t room_id, int code,
                                   const std::list<nim_chatroom::ChatRoomMemberInfo>& members) {
                       OnGetMembersCallback(room_id, code, members);
                     }));
}

// A non-zero code shows the given message and closes the window; only on zero are the devices
// opened.
void MainClassroomFormEx::SlotJoinChannel(int code, std::u16string message) {
  if (code != 0) {
    if (panels_) {
      panels_->ShowMessage(message);
    }
    DelayClose();
    return;
  }
  OpenDevices();
}

// The port's answer is kept in channels_joined_, which decides whether ReleaseDevices has anything
// to close. Without panels the view handle is 0.
void MainClassroomFormEx::OpenDevices() {
  int64_t view = panels_ ? panels_->GetVideoWinId() : 0;
  channels_joined_ = CLASSROOM_PORT(ports_, openDevices, view);
}

void MainClassroomFormEx::ReleaseDevices() {
  if (channels_joined_) {
    CLASSROOM_PORT(ports_, closeDevices, panels_ ? panels_->GetVideoWinId() : 0);
  }
}

void MainClassroomFormEx::SlotStartCourse() {
  if (panels_) {
    panels_->RefreshThumbnailAfterStart();
  }
  RequestStartCourse();
}

// The answer comes back through SignalApiStartCourse, so the class counts as started only when
// SlotApiStartCourse has seen code 0.
void MainClassroomFormEx::RequestStartCourse() {
  CLASSROOM_PORT(
      ports_, startCourse, room_number_,
      WeakOnGui<ClassroomWindowPorts::StartDone>(
          *this, [this](int code, const std::u16string& message, const StartCourseInfo& info) {
            emit SignalApiStartCourse(code, message, info);
          }));
}

void MainClassroomFormEx::SlotApiStartCourse(int code, std::u16string message,
                                             StartCourseInfo info) {
  // The button is enabled again so the teacher can retry. class_started_ is left as it was, so
  // after a failed first start, closing the window still skips the end-of-class question.
  if (code != 0) {
    if (panels_) {
      panels_->SetStartButtonEnabled(true);
    }
    ReportLogEvent("ClassStartCourseFail", "TeaClassStartCourseFail", "Agora");
    if (panels_) {
      panels_->ShowTimedBox(message, Text(QObject::tr("COMMON_HINT")), kTimedBoxSeconds);
    }
    return;
  }
  // The ids are stored first because later steps read them back: sendClassState takes lessonId,
  // and ReportLogEvent puts itemId into its event.
  room_info_.lessonId = info.lessonId;
  room_info_.lessonCount = info.lessonCount;
  class_started_ = true;
  room_info_.course.itemId = std::to_string(info.itemId);
  start_time_ = info.startTime;
  InitWBDataFile();
  // Records have the form "type:values;". Item 42 started at 1700000000 gives "19:1700000000;" for
  // the audio and "7:42,1700000000;" for the class start. The data file is set up just before, so
  // these are the first records added after it.
  std::string audio_record = "19:" + std::to_string(start_time_) + ";";
  std::string start_record =
      "7:" + std::to_string(info.itemId) + "," + std::to_string(start_time_) + ";";
  AppendWbRecord(audio_record);
  AppendWbRecord(start_record);
  recorder_->SetPendingStartRecord(start_record);
  int64_t item_id = info.itemId;
  // The command takes its values by address. item_id is a local, so its pointer is valid only
  // until this method returns.
  CLASSROOM_PORT(ports_, sendClassCommand, TEA_START_COURSE, &item_id, &start_time_);
  CLASSROOM_PORT(ports_, sendClassCommand, AUDIO_START, &start_time_, nullptr);
  CLASSROOM_PORT(ports_, sendClassState, static_cast<int64_t>(room_info_.neteaseRoomId),
                 room_info_.lessonId, true);
  if (panels_) {
    panels_->HideBeforeClassOverlay();
    panels_->ShowMissionBox();
    panels_->ConnectDigitalPen();
    panels_->OnCourseStarted();
    panels_->SendText(Text(QObject::tr("CLASSROOM_START_COURSE_CHAT_TIP")));
  }
  ReportLogEvent("ClassStartCourse", "TeaClassStartCourse", "Agora");
}

// The class state, the end command and the chat line go out before DelayClose, which leaves the
// chat room. The after-class box is also shown first, because DelayClose checks for it when
// deciding whether to schedule the final close.
void MainClassroomFormEx::SlotEndCourse() {
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"MainClassroomFormEx::SlotEndCourse Tea End Course");
  CLASSROOM_PORT(ports_, sendClassState, static_cast<int64_t>(room_info_.neteaseRoomId),
                 room_info_.lessonId, false);
  int64_t lesson_id = room_info_.lessonId;
  CLASSROOM_PORT(ports_, sendClassCommand, TEA_END_COURSE, &lesson_id, nullptr);
  if (panels_) {
    panels_->SendText(Text(QObject::tr("CLASSROOM_END_COURSE_CHAT_TIP")));
    panels_->ShowAfterClassBox();
  }
  DelayClose();
}

// The answer's code is ignored, so a refused leave continues to SlotLeaveRoom just like a
// successful one.
void MainClassroomFormEx::LeaveRoomRequest() {
  CLASSROOM_PORT(ports_, leaveRoom, room_info_.course.id, room_number_,
                 WeakOnGui<ClassroomWindowPorts::Done>(
                     *this, [this](int, const std::u16string&) { emit SignalLeaveRoom(); }));
}

// First half of closing: leaves the room, stops the tasks and releases the devices while the
// window stays visible under a loading notice. SlotDelayClose does the second half three seconds
// later. Only the first call has an effect, so several errors in a row close the window once.
void MainClassroomFormEx::DelayClose() {
  if (g_classroom_closing) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"MainClassroomFormEx::DelayClose");
  g_classroom_closing = true;
  CLASSROOM_PORT(ports_, closeVideoWindow);
  if (panels_) {
    panels_->ClosePopUps();
    panels_->CloseBoards();
    panels_->SetCloseEnabled(false);
    panels_->ShowLoading(true, Text(QObject::tr("CLASSROOM_LEAVEING_ROOM_NOT_CLOSE")));
  }
  CLASSROOM_PORT(ports_, exit, static_cast<int64_t>(room_info_.neteaseRoomId));
  StopTasks();
  LeaveRoomRequest();
  ReleaseDevices();
  if (room_info_.neteaseRoomId > 0) {
    CLASSROOM_PORT(ports_, sendLessonLogState);
  }
  // From now on closeEvent accepts the close instead of turning it into a question or another
  // DelayClose.
  leaving_ = true;
  // With the after-class box on screen no timed close is posted, so the window stays open until
  // SlotDelayClose is called from elsewhere.
  if (panels_ && panels_->IsAfterClassBoxShown()) {
    return;
  }
  PostDelayedOnGui(
      *this, [this] { emit SignalDelayClose(); }, kCloseDelayUs);
}

// Second half of closing. The data file is written before its name is pushed, so that the push
// finds the last records in it. The final close passes through closeEvent with leaving_ set, and
// WA_DeleteOnClose then deletes the window.
void MainClassroomFormEx::SlotDelayClose() {
  CLASSROOM_PORT(ports_, stopCommandLoop);
  OnWriteFile();
  CLASSROOM_PORT(ports_, pushCourseFile, recorder_->FileName());
  CLASSROOM_PORT(ports_, destroyChannels);
  close();
}

// The course page opens only when a course id is known; without one the panels are still told that
// the room was left.
void MainClassroomFormEx::SlotLeaveRoom() {
  if (panels_) {
    panels_->OnRoomLeft();
  }
  if (!room_info_.courseId.empty()) {
    CLASSROOM_PORT(ports_, showCourseDetail, room_info_.courseId);
  }
}

// Clears leaving_ so that closeEvent takes the asking path. The button stays disabled during the
// question to prevent a second click, and closeEvent enables it again if the teacher chooses to
// stay.
void MainClassroomFormEx::SlotOnBtnCloseClicked() {
  CLASS_ONLINE_LOG_LINE(CLT_BANKE,
                        u"MainClassroomFormEx::SlotOnBtnCloseClicked User click btn close");
  if (panels_) {
    panels_->SetCloseEnabled(false);
  }
  leaving_ = false;
  close();
}

// Lets the window go only when leaving_ is set. Otherwise the close is refused and replaced:
// before the class starts by DelayClose, during a class by the question whether to end it, whose
// yes leads through SlotEndCourse to DelayClose.
void MainClassroomFormEx::closeEvent(QCloseEvent* event) {
  if (leaving_) {
    if (panels_) {
      panels_->ClosePopUps();
      panels_->ShowLoading(false, std::u16string());
    }
    // WA_DeleteOnClose deletes the window only later, from the event loop, so it is unregistered
    // here, at the moment it closes.
    UnregisterWindow();
    event->accept();
    return;
  }
  event->ignore();
  if (!class_started_) {
    DelayClose();
    return;
  }
  if (panels_) {
    // The weak callback drops the answer if the window is gone by the time the teacher gives it.
    panels_->AskEndCourse(ToWeakCallback([this](bool end) {
      if (end) {
        SlotEndCourse();
      } else if (panels_) {
        panels_->SetCloseEnabled(true);
      }
    }));
  }
}

// Performs the work of DelayClose and SlotDelayClose in a single call, without the three-second
// wait, because the event loop may not run long enough for a posted close. A step added to either
// of those methods may be needed here as well.
void MainClassroomFormEx::CloseOnAppExit() {
  if (g_classroom_closing) {
    return;
  }
  if (panels_) {
    panels_->CloseBoards();
  }
  g_classroom_closing = true;
  CLASSROOM_PORT(ports_, exit, static_cast<int64_t>(room_info_.neteaseRoomId));
  StopTasks();
  LeaveRoomRequest();
  ReleaseDevices();
  CLASSROOM_PORT(ports_, stopCommandLoop);
  OnWriteFile();
  CLASSROOM_PORT(ports_, pushCourseFile, recorder_->FileName());
  CLASSROOM_PORT(ports_, destroyChannels);
  // The application quits now: the window goes without the close question.
  leaving_ = true;
  close();
}

void MainClassroomFormEx::SlotRequestRoomError(std::u16string text, int code) {
  HandleRoomError(std::move(text), code);
}

// The common end of entry errors: reports the event, starts closing, then shows the text.
// DelayClose comes before the box because it closes pop-ups. An empty text closes the window
// without a box.
void MainClassroomFormEx::HandleRoomError(std::u16string text, int code) {
  ClientLogEvent event;
  event.type = "Chatroom";
  event.content = "RequestRoomError";
  event.source = "Netease";
  event.bizId = std::to_string(code);
  event.courseId = room_info_.course.itemId;
  CLASSROOM_PORT(ports_, reportClientLogEvent, event);
  DelayClose();
  if (text.empty()) {
    return;
  }
  // -1 marks an error with no code of its own, so nothing is appended; 404 adds ":404" to the
  // text.
  if (code != -1) {
    text += u":" + QString::number(code).toStdU16String();
  }
  if (panels_) {
    panels_->ShowTimedBox(text, Text(QObject::tr("COMMON_HINT")), kTimedBoxSeconds);
  }
}

// Only sends the report; callers close the window themselves through HandleRoomError or its
// signal. A course id that does not parse or is not positive is sent as 0, so "12" gives 12 and
// "-5" gives 0.
void MainClassroomFormEx::ReportClassroomError(const std::string& text) {
  uint64_t course_id = 0;
  int64_t parsed = 0;
  if (StringToInt64(room_info_.course.id, &parsed) && parsed > 0) {
    course_id = static_cast<uint64_t>(parsed);
  }
  CLASSROOM_PORT(ports_, reportRoomError, room_number_, room_info_.lessonId, course_id, text);
}

// The event's courseId carries the course's itemId. After a successful start that is the id the
// server just returned, since SlotApiStartCourse stores it before reporting; after a failed one it
// is the earlier value.
void MainClassroomFormEx::ReportLogEvent(const char* type, const char* content,
                                         const char* source) {
  ClientLogEvent event;
  event.type = type;
  event.content = content;
  event.source = source;
  event.bizId = "0";
  event.courseId = room_info_.course.itemId;
  CLASSROOM_PORT(ports_, reportClientLogEvent, event);
}
