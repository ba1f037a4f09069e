/*
 * Connects the lesson windows with the command hub and with the course-detail request. Received
 * text and records are posted to the course-command thread, where the hub executes them. The
 * course detail comes back by callback and is turned into a signal, whose slot then opens a window
 * or a message box on the manager's own thread. Window functions are looked up in a shared table
 * at each use and may be unset, in which case opening a window ends in a log line.
 */
#include "lesson/core/class_online_manager.h"

#include <QMetaType>

#include "foundation/class_online_log_line.h"
#include "foundation/log_levels.h"
#include "foundation/task_post.h"
#include "lesson/core/class_manager.h"
#include "ui_kit/message_facade.h"

namespace {

// A local static exists from its first use on, so SetDetailRequest and GetInstance may come in
// either order at start-up.
ClassOnlineManager::DetailRequest& DetailRequestPort() {
  static ClassOnlineManager::DetailRequest request;
  return request;
}

}  // namespace

ClassOnlineManager* ClassOnlineManager::GetInstance() {
  // Built once, at the first call. The lambda reads the request slot at each call and the window
  // table is kept by address, so functions filled in later still take effect.
  static ClassOnlineManager manager(Ports{ClassManager::GetInstance(), &GetLessonWindowFunctions(),
                                          [](int64_t course_id, DetailCallback callback) {
                                            // Without a request the callback is not run at all, so
                                            // no signal follows and no window opens.
                                            if (!DetailRequestPort()) {
                                              CLASS_ONLINE_LOG_LINE(
                                                  CLT_O2O, u"course {0}: no course-detail request")
                                                  .AppendInt64(course_id);
                                              return;
                                            }
                                            DetailRequestPort()(course_id, std::move(callback));
                                          },
                                          &ShowTimedMsgBox});
  return &manager;
}

void ClassOnlineManager::SetDetailRequest(DetailRequest request) {
  DetailRequestPort() = std::move(request);
}

ClassOnlineManager::ClassOnlineManager(Ports ports) : ports_(std::move(ports)) {
  // Both types travel as signal arguments; a queued connection can copy only types registered with
  // Qt.
  qRegisterMetaType<BillInfo>("BillInfo");
  qRegisterMetaType<std::u16string>("std::u16string");
  // The detail callback runs on the UI-helper thread. The default connection type compares the
  // emitting thread with this object's thread and queues the call when they differ, so the slots
  // may touch windows.
  connect(this, &ClassOnlineManager::SignalSendCourseInfo, this,
          &ClassOnlineManager::SlotSendCourseInfo);
  connect(this, &ClassOnlineManager::SignalMsgError, this, &ClassOnlineManager::SlotMsgError);
}

void ClassOnlineManager::SendCommand(int type, const void* first, const void* second) {
  ports_.hub->SendCommand(type, first, second);
}

void ClassOnlineManager::StartSendLoop() { ports_.hub->StartSendLoop(); }

void ClassOnlineManager::StopSendLoop() { ports_.hub->StopSendLoop(); }

bool ClassOnlineManager::ParseCommands(const std::string& text, CommonCommandInfoVec* out) {
  return ports_.hub->ParseCommands(text, out);
}

void ClassOnlineManager::ExecuteCommandsAsync(const CommonCommandInfoVec& records) {
  // The task captures the hub and copies of its arguments, not this. The weak wrapper ties the
  // task to this manager: once the manager is gone, a waiting task does nothing.
  ClassManager* hub = ports_.hub;
  PostTask(kThreadCourseCommand, ToWeakCallback([hub, records] { hub->ExecuteCommands(records); }));
}

// Posts to the same thread as ExecuteCommandsAsync, so texts and ready records are handled in the
// order in which they were posted.
void ClassOnlineManager::HandleDataAsync(const std::string& text) {
  ClassManager* hub = ports_.hub;
  PostTask(kThreadCourseCommand, ToWeakCallback([hub, text] { hub->HandleCommandText(text); }));
}

void ClassOnlineManager::SyncServerData(const std::string& url) {
  ports_.hub->FetchServerData(url, std::string());
}

void ClassOnlineManager::GetCourseDetail(int64_t course_id) {
  // The lambda uses this, so the weak wrapper is needed: a reply arriving after the manager's end
  // is dropped.
  ports_.detail_request(course_id, ToWeakCallback([this](int code, const std::u16string& message,
                                                         const BillInfo& detail) {
                          OnGetCourseDetail(code, message, detail);
                        }));
}

void ClassOnlineManager::OnGetCourseDetail(int code, const std::u16string& message,
                                           const BillInfo& detail) {
  // Any code but 0 is a failure: only the message is used and the detail is ignored.
  if (code != 0) {
    emit SignalMsgError(message);
    return;
  }
  emit SignalSendCourseInfo(detail);
}

void ClassOnlineManager::SlotMsgError(std::u16string message) {
  ports_.timed_box(message, QObject::tr("COMMON_HINT").toStdU16String(), kErrorBoxSeconds);
}

void ClassOnlineManager::SlotSendCourseInfo(BillInfo detail) {
  const LessonWindowFunctions& windows = *ports_.windows;
  // The evaluation window takes precedence. The return stands outside the inner branch, so a
  // course that can be appraised never falls through to the income window, even when no evaluation
  // window is available.
  if (detail.canAppraise) {
    if (windows.showLargeEvaluateForm) {
      windows.showLargeEvaluateForm(detail);
    } else {
      CLASS_ONLINE_LOG_LINE(CLT_O2O, u"course {0}: no evaluation window")
          .AppendInt64(detail.courseId);
    }
    return;
  }
  // An income window that is already open stays as it is; a second detail neither opens another
  // nor updates it.
  if (windows.getBillForm && windows.getBillForm() != nullptr) {
    return;
  }
  if (windows.showBillForm) {
    windows.showBillForm(detail.teacherAmount, detail.dealCharge, detail.payAmount);
  } else {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"course {0}: no income window").AppendInt64(detail.courseId);
  }
}

void ClassOnlineManager::OpenLessonWindow(const One2OneCallInfo& info) {
  const LessonWindowFunctions& windows = *ports_.windows;
  if (!windows.showClassOnlineWindow) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"call {0} accepted; no lesson window to open")
        .AppendInt64(info.servImId);
    return;
  }
  windows.showClassOnlineWindow(info);
}

bool ClassOnlineManager::IsLessonWindowOpen() {
  const LessonWindowFunctions& windows = *ports_.windows;
  // The function must be tested first, since calling an empty std::function throws; with no
  // function set, the window counts as closed.
  return windows.getClassOnlineWindow && windows.getClassOnlineWindow() != nullptr;
}
