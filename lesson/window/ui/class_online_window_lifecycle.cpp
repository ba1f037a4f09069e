// The lesson's lifecycle: start, clock, heartbeat, billing and end.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "call/vexa_invite_manager.h"
#include "diagnostics/log/log_facade.h"
#include "diagnostics/log/log_process_client_controller.h"
#include "foundation/class_online_log_line.h"
#include "foundation/client_log_event.h"
#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "lesson/core/api/class_online_api.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/core/lesson_command_type.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/after_class_box.h"
#include "lesson/window/ui/class_online_summary_window.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_right_bar_form_ex.h"
#include "lesson/window/ui/class_online_window.h"
#include "lesson/window/ui/mission_box.h"
#include "lesson/window/ui/modify_price_form.h"
#include "rtc/channel/channel_factory.h"
#include "rtc/channel/channel_type.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kToastSeconds = 3;
constexpr int kMsgBoxSeconds = 3;

// The pattern must take exactly one double. Text beyond 63 characters is cut, never overrun:
// "%.2lf" with 12.5 gives "12.50".
std::string Format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

ClassOnlineManager* Lessons() { return ClassOnlineManager::GetInstance(); }

}  // namespace

// Sends the event with course_id_ as it stands at the call, so an event reported before
// BeginLesson has set it carries "0".
void ClassOnlineWindow::ReportLessonEvent(const char* type, const char* content) {
  ClientLogEvent event;
  event.type = type;
  event.content = content;
  event.source = "Server";
  event.bizId = "0";
  event.courseId = std::to_string(course_id_);
  SendClientLogEvent(event);
}

void ClassOnlineWindow::OnClickStart() {
  if (!start_allowed_) {
    return;
  }
  if (price_form_ != nullptr && price_form_->isVisible()) {
    price_form_->hide();
  }
  // Cleared before the request leaves, so a second click returns at the top. SlotStartCourseFail
  // sets it again; a successful start leaves it cleared.
  start_allowed_ = false;
  if (left_bar_ != nullptr) {
    left_bar_->ForwardStartClicked();
  }
  StartBilling();
}

// Chooses the channel ids by invite method and asks the server for a course. Method 0 uses the one
// rts channel id for both. Method 1 takes the data id by the data channel's type and the chat id
// from the chat channel. Without a data channel both ids go out empty.
void ClassOnlineWindow::StartBilling() {
  std::string data_channel_id;
  std::string chat_channel_id;
  const std::shared_ptr<BaseDataChannel> data = ChannelFactory::GetInstance().GetDataChannel();
  if (data) {
    const ChannelJoinInfo info = data->GetJoinInfo();
    if (call_info_.inviteMethod == 0) {
      data_channel_id = info.netease.rts_channel_id;
      chat_channel_id = info.netease.rts_channel_id;
    } else if (call_info_.inviteMethod == 1) {
      data_channel_id =
          data->GetChannelType() == kChannelNetease ? info.netease.rts_channel_id : info.channel_id;
      const std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel();
      chat_channel_id = chat ? chat->GetChannelId() : std::string();
    }
  }
  CLASS_ONLINE_LOG_LINE(
      CLT_O2O, u"ClassOnlineWindow::StartBilling data_channel_id: {0}, vchat_channel_id: {1}")
      .AppendText(data_channel_id)
      .AppendText(chat_channel_id);
  ClassOnlineApi::ApiStartOnlineCourse(
      call_info_.calleeId, call_info_.servImId, data_channel_id, chat_channel_id,
      call_info_.isTrialCourse,
      WeakOnGui<ClassOnlineApi::StartCallback>(
          *this, [this](int code, std::u16string message, int64_t course_id, int64_t begin_time) {
            if (code != 0) {
              emit SignalStartCourseFail(message);
            } else {
              emit SignalStartCourseSuccess(static_cast<uint64_t>(course_id),
                                            static_cast<uint64_t>(begin_time));
            }
          }));
}

// Undoes what OnClickStart did: the guard opens again and both bars return to their state before
// the click, so the teacher can retry.
void ClassOnlineWindow::SlotStartCourseFail(std::u16string message) {
  start_allowed_ = true;
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"SlotStartCourseFail, msg: {0}").Append(message);
  ShowToast(message, kToastSeconds);
  if (right_bar_ != nullptr) {
    right_bar_->ResetStartButtons();
  }
  if (left_bar_ != nullptr) {
    left_bar_->ForwardStartFailed();
  }
}

// A successful reply does not begin the lesson yet. The id waits in pending_course_id_ while
// TEA_START_COURSE goes to the student; SlotCommandStuRecvCourseStart begins the lesson when the
// student answers with the same id, and SlotCheckStartCourseState gives up if no answer comes.
void ClassOnlineWindow::SlotStartCourseSuccess(uint64_t course_id, uint64_t begin_time) {
  pending_course_id_ = course_id;
  course_begin_time_ = static_cast<int64_t>(begin_time);
  const int64_t pending = static_cast<int64_t>(pending_course_id_);
  Lessons()->SendCommand(TEA_START_COURSE, &pending, &course_begin_time_);
  ShowMission();
  // Counter and task are both reset first, so ticks of an earlier start are not counted against
  // this one.
  start_check_count_ = 0;
  start_check_task_.Cancel();
  PostRepeatedOnGui(
      kThreadUiHelper, start_check_task_, [this] { emit SignalCheckStartCourseState(); },
      kTickIntervalUs);
}

// The box is made once; a later call leaves the first one as it is, with the price it was given
// then.
void ClassOnlineWindow::ShowMission() {
  if (mission_box_ != nullptr) {
    return;
  }
  mission_box_ = new MissionBox(this);
  CentreOnWindow(mission_box_);
  MissionInfo info;
  info.price = call_info_.onlinePrice;
  info.kind = call_info_.isTrialCourse ? MissionInfo::kFreeTrial : MissionInfo::kPaid;
  mission_box_->ShowMission(info);
}

// Runs on each tick after a successful start request. A non-zero course_id_ means BeginLesson has
// run, so the watch stops.
void ClassOnlineWindow::SlotCheckStartCourseState() {
  if (course_id_ != 0) {
    start_check_task_.Cancel();
    start_check_count_ = 0;
    return;
  }
  // Ticks 1 to kStartCheckTicks only wait; the one after them gives up. With a limit of 10, for
  // example, the 11th tick ends the lesson.
  if (++start_check_count_ <= kStartCheckTicks) {
    return;
  }
  start_check_task_.Cancel();
  ShowToast(QObject::tr("COMMON_COURSE_FAIL").toStdU16String(), kToastSeconds);
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::CheckStartCourseState: start_course_fail");
  ReportLessonEvent("StartClassFailed", "TeaStartCourseFailed");
  // course_id_ is still 0 here, so EndBilling makes no end-course request and goes straight to
  // closing the server session.
  EndBilling();
}

void ClassOnlineWindow::SlotCommandStuRecvCourseStart(std::string text) {
  if (IsClosing() || peer_ended_) {
    return;
  }
  // The id is the text before the first comma: "123,9" gives "123". Without a comma find returns
  // npos and the whole text is compared.
  const std::string course_text = text.substr(0, text.find(','));
  // BeginLesson zeroes the pending id, so a repeated confirmation stops here and does not restart
  // the clock.
  if (pending_course_id_ == 0 || course_text != std::to_string(pending_course_id_)) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"STU_RECV_COURSE_START");
  BeginLesson();
}

// Turns the pending course into the running one and starts the heartbeat and the clock. Callers
// need pending_course_id_ set; the guard returns when a lesson is running and nothing is pending.
void ClassOnlineWindow::BeginLesson() {
  if (course_id_ != 0 && pending_course_id_ == 0) {
    return;
  }
  if (left_bar_ != nullptr) {
    left_bar_->ClearFirstWhiteBoardText();
    // A pen that does not bind costs only a toast; the lesson goes on without it.
    if (!left_bar_->BindDigitalPen(GetWindowHandle(), false)) {
      ShowToast(QObject::tr("CLASS_ONLINE_UNCONNECT_PEN_MSGTOAST").toStdU16String(), kToastSeconds);
    }
    left_bar_->HideUnstartShadow();
  }
  if (right_bar_ != nullptr) {
    right_bar_->ShowCourseStarted(call_info_.isTrialCourse);
  }
  // Must come before the event and the first heartbeat below, as both read course_id_. From here
  // on a balance refresh and EndBilling also treat the course as running.
  course_id_ = pending_course_id_;
  clock_seconds_ = 0;
  pending_course_id_ = 0;
  ReportLessonEvent("StartClass", "TeaStartCourse");
  heartbeat_task_.Cancel();
  // Asked once directly, so the first balances and clock value do not depend on when the repeating
  // task first runs.
  RequestHeartCheck();
  PostRepeatedOnGui(
      kThreadHeartbeat, heartbeat_task_, [this] { RequestHeartCheck(); }, kHeartbeatIntervalUs);
  clock_task_.Cancel();
  PostRepeatedOnGui(
      kThreadUiHelper, clock_task_, [this] { emit SignalSendCounter(); }, kTickIntervalUs);
}

// In a paid lesson the value is shown and then raised, so after 0 come 1, 2 and so on. In a trial
// clock_seconds_ holds the remaining time and changes only when a heartbeat brings a new one.
void ClassOnlineWindow::SlotSendCounter() {
  if (right_bar_ == nullptr) {
    return;
  }
  if (call_info_.isTrialCourse) {
    right_bar_->ShowRemainingMinutes(clock_seconds_);
    return;
  }
  right_bar_->ShowCourseSpan(clock_seconds_);
  ++clock_seconds_;
}

// Shared by the repeating heartbeat and by SlotCommandRefreshBalance during a lesson, so a failed
// refresh also counts in heartbeat_failures_.
void ClassOnlineWindow::RequestHeartCheck() {
  ClassOnlineApi::GetHeartCheck(
      course_id_, WeakOnGui<ClassOnlineApi::HeartCheckCallback>(
                      *this, [this](int code, std::u16string message, HeartDataCheck data) {
                        emit SignalHeartCheck(code, message, data);
                      }));
}

// The price comes from call_info_, not from data, so a caller with a new price must store it there
// first. A balance of 8 shows as "8.00", a price of 2.5 as "2.5".
void ClassOnlineWindow::ShowBalances(const HeartDataCheck& data) {
  if (right_bar_ != nullptr) {
    right_bar_->SetBalances(Format("%.2lf", data.balance), Format("%.2lf", data.relBalance),
                            Format("%.1f", call_info_.onlinePrice));
  }
}

void ClassOnlineWindow::SlotHeartCheck(int code, std::u16string message, HeartDataCheck data) {
  if (code != 0) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"course check api  fail, code: {0}, msg: {1}")
        .AppendInt64(code)
        .Append(message);
    // Counts failures in a row, since a good reply sets it back to 0. kHeartbeatEndCode ends the
    // lesson at the first failure, whatever the count.
    ++heartbeat_failures_;
    if (code == kHeartbeatEndCode || heartbeat_failures_ >= kHeartbeatFailuresToEnd) {
      CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::SlotHeartCheck heart_beat_fail");
      ReportLessonEvent("HeartBreak", "TeaHeartBreak");
      EndBilling();
    }
    return;
  }
  heartbeat_failures_ = 0;
  // Stored before ShowBalances, which reads the price from call_info_.
  call_info_.onlinePrice = data.price;
  ShowBalances(data);
  // Sets the local clock to the server's time. A paid lesson with currentTime 1000 and beginTime
  // 940 goes on counting from 60; a trial takes remainTime as it is.
  clock_seconds_ = static_cast<int>(call_info_.isTrialCourse ? data.remainTime
                                                             : data.currentTime - data.beginTime);
  if (data.autoEnd) {
    ShowToast(QObject::tr("CLASS_ONLINE_WINDOW_MSG_TOAST_0").toStdU16String(), kToastSeconds);
    EndBilling();
  }
  if (data.needSyncPic && left_bar_ != nullptr) {
    left_bar_->CheckStudentPictures();
  }
}

void ClassOnlineWindow::SlotCommandRefreshBalance() {
  if (course_id_ != 0) {
    RequestHeartCheck();
    return;
  }
  // Before a course exists there is no heartbeat to ask for, so the balance is fetched by student
  // id. A failure here shows a message box and does not count as a heartbeat failure.
  ClassOnlineApi::ApiGetStudentBalance(
      call_info_.calleeId,
      WeakOnGui<ClassOnlineApi::HeartCheckCallback>(
          *this, [this](int code, std::u16string message, HeartDataCheck data) {
            if (code != 0) {
              emit SignalMsgError(true, message);
            } else {
              emit SignalRefreshStuBalance(data);
            }
          }));
}

void ClassOnlineWindow::SlotRefreshStuBalance(HeartDataCheck data) { ShowBalances(data); }

// Only result 0 ends the lesson; any other answer to the question leaves it running.
void ClassOnlineWindow::OnEndCourse(int result) {
  if (result != 0) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::OnEndCourse Course End By User Self");
  if (course_id_ != 0) {
    // Shown before EndBilling, so that MarkUploadsFinished finds the box when the end request is
    // answered.
    ShowAfterClass(1);
  }
  EndBilling();
}

// The common end for the teacher's own choice, a start that timed out, lost heartbeats and channel
// errors. The closing flag lets only the first of them through, so the end command and the request
// go out once.
void ClassOnlineWindow::EndBilling() {
  if (IsClosing()) {
    return;
  }
  SetClosing(true);
  ReportLessonEvent("Im", "TeaImHangup");
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::EndBilling, imId:{0}, courseId:{1}")
      .AppendInt64(call_info_.servImId)
      .AppendInt64(static_cast<int64_t>(course_id_));
  // Read by SlotCommandEndCourse to tell the student's answer to this end from an end the student
  // began, and by SlotAgoraMessageChannelReceive to let own messages in.
  billing_ended_ = true;
  const int64_t course = static_cast<int64_t>(course_id_);
  Lessons()->SendCommand(TEA_END_COURSE, &course, nullptr);
  // No course was started, so there is no end-course reply to wait for and closing follows at
  // once.
  if (course_id_ == 0) {
    MarkUploadsFinished();
    SlotEndServerImAndClose();
    return;
  }
  // Runs whether the end request succeeds or fails; a server error is logged but does not keep the
  // lesson open.
  const std::function<void()> closed = WeakOnGui(*this, [this] {
    emit SignalEndServerImAndClose();
    MarkUploadsFinished();
  });
  // The reply holds only closed and a copy of the id and touches no window member itself.
  ClassOnlineApi::ApiEndOnlineCourse(
      course_id_, [closed, course](int code, std::u16string message) {
        if (code != 0) {
          CLASS_ONLINE_LOG_LINE(CLT_O2O, u"end course failed. course_id:{0}, code: {1},msg: {2}")
              .AppendInt64(course)
              .AppendInt64(code)
              .Append(message);
        }
        closed();
      });
}

void ClassOnlineWindow::MarkUploadsFinished() {
  if (after_class_box_ != nullptr) {
    after_class_box_->SetUploadFinished(true);
  }
}

// Only the first call makes a box, so its ended_here decides the text. Closing the box leads to
// SlotDelayClose, which closes the lesson window.
void ClassOnlineWindow::ShowAfterClass(int ended_here) {
  if (after_class_box_ != nullptr) {
    return;
  }
  after_class_box_ = new AfterClassBox(this);
  connect(after_class_box_, &AfterClassBox::SignalClose, this, &ClassOnlineWindow::SlotDelayClose);
  CentreOnWindow(after_class_box_);
  after_class_box_->ShowCourseOver(ended_here == 1);
}

// An im_id of 0 means there is no session to end. The shutdown does not wait for the reply, which
// therefore carries its own copy of the id and only logs.
void ClassOnlineWindow::SlotEndServerImAndClose() {
  const int64_t im_id = call_info_.servImId;
  if (im_id != 0) {
    ClassOnlineApi::ApiEndIm(static_cast<uint64_t>(im_id),
                             [im_id](int code, std::u16string message) {
                               if (code != 0) {
                                 CLASS_ONLINE_LOG_LINE(CLT_O2O, u"end im failed. {0} or {1}")
                                     .AppendInt64(im_id)
                                     .Append(message);
                               }
                             });
  }
  ShutdownLesson();
}

// The last steps of a lesson. The summary and the course details are wanted only when a course
// really started; close() comes last because the steps before it still read the window's members.
void ClassOnlineWindow::SlotDelayClose() {
  Lessons()->StopSendLoop();
  VexaInviteManager::GetInstance()->CancelInvite(call_info_.peerAgoraAccount);
  NotifyLogProcess();
  if (course_id_ != 0) {
    ShowSummaryWindow(course_id_);
    Lessons()->GetCourseDetail(static_cast<int64_t>(course_id_));
  }
  SendCourseEndMessage();
  close();
}

void ClassOnlineWindow::NotifyLogProcess() {
  const std::shared_ptr<LogProcessClientController> log_process =
      LogProcessClientController::GetInstance();
  if (!log_process) {
    return;
  }
  const std::u16string file = LogFacade::GetInstance().GetClassOnlineLogFile();
  // State 1 carries the log file's path. A second state then follows by audio service, with empty
  // text: for Agora the sequence is 1, 3. An unlisted service sends state 1 alone.
  log_process->SendClassState(1, QString::fromStdU16String(file).toStdString());
  switch (call_info_.audioService) {
    case kChannelNetease:
      log_process->SendClassState(2, std::string());
      break;
    case kChannelAgora:
      log_process->SendClassState(3, std::string());
      break;
    case kChannelZego:
      log_process->SendClassState(4, std::string());
      break;
    default:
      break;
  }
}

void ClassOnlineWindow::SendCourseEndMessage() {
  const LessonWindowPorts& ports = GetLessonWindowPorts();
  // Only the calling side sends the message, and only for a course that started, so a call given
  // up before its start leaves none.
  if (!call_info_.isCaller || course_id_ == 0 || !ports.send_custom_message) {
    return;
  }
  QJsonObject data;
  data["flag"] = 1;
  // Counted from opening_time_, not from the course's begin time: opened at 1000 and ended at 1600
  // gives 600.
  data["timespan"] = static_cast<qint64>(NowSeconds() - opening_time_);
  QJsonObject attachment;
  attachment["type"] = 4;
  attachment["data"] = data;
  ports.send_custom_message(call_info_.peerAccid, "online course end",
                            QJsonDocument(attachment).toJson(QJsonDocument::Compact).toStdString());
}

void ClassOnlineWindow::SlotMsgError(bool with_message, std::u16string message) {
  // Without with_message the passed text is ignored and the general closing text is shown instead.
  ShowTimedMsgBox(with_message ? message : QObject::tr("CALL_MANAGER_CLOSE_MSG_0").toStdU16String(),
                  QObject::tr("COMMON_HINT").toStdU16String(), kMsgBoxSeconds);
}
