/*
 * Checks for a table of student pages that what arrives from outside is heard on the GUI thread.
 * Each entry builds a page, watches the signals it emits while handling an answer, and returns the
 * page with a step that delivers the answer later. The test runs the entries one by one, each with
 * its own recorders, and hands page, step and the shared list of observations to a common check.
 * Some entries have no request to answer and deliver a chat message, a delayed closure or a time
 * value instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "im/service/manager/msg_filter_manager.h"
#include "my_student/ui/error_note_form_ex.h"
#include "my_student/ui/friend_apply_list_form_ex.h"
#include "my_student/ui/my_student_main_form_ex.h"
#include "my_student/ui/pop_trail_form_ex.h"
#include "my_student/ui/remark_name_form_ex.h"
#include "my_student/ui/search_student_form.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "my_student/ui/view_note_form_ex.h"
#include "service/current_user_info.h"
#include "student_fixture.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/request_recorder.h"

namespace {

// One page under test. The open function must hold the answer back: it returns the page together
// with the step that brings the answer, so that the check decides when it arrives.
struct AnswerCase {
  const char* name;
  std::function<OpenedPage(const RequestRecorder&, const EmittedOnGui&)> open;
};

MyStudentInfo AnsweredStudent() {
  MyStudentInfo student;
  student.parentId = "2001";
  student.parentName = u"学生";
  return student;
}

const AnswerCase kAnswerCases[] = {
    {"student list",
     [](const RequestRecorder& recorder, const EmittedOnGui& seen) {
       auto* page = new MyStudentMainFormEx;
       WatchEmissions(page, &MyStudentMainFormEx::SignalAddStuItem, seen);
       WatchEmissions(page, &MyStudentMainFormEx::SignalShowMsgBox, seen);
       // Counted after the page is built, so that only requests from the reload on are answered.
       const size_t first = recorder.Count();
       page->ReloadStudentList();
       return OpenedPage{page, AnswerRequestsFrom(recorder, first)};
     }},
    {"note viewer",
     [](const RequestRecorder& recorder, const EmittedOnGui& seen) {
       // Counted before the call because showing the viewer sends the request itself; watching can
       // follow, as no answer arrives until the returned step runs.
       const size_t first = recorder.Count();
       ViewNoteFormEx* viewer = ShowViewNoteForm("7301", "online-course");
       WatchEmissions(viewer, &ViewNoteFormEx::SignalGetCourseResEnd, seen);
       return OpenedPage{viewer, AnswerRequestsFrom(recorder, first)};
     }},
    {"student detail lists",
     [](const RequestRecorder& recorder, const EmittedOnGui& seen) {
       auto* detail = new StuItemDetailFormEx;
       WatchEmissions(detail, &StuItemDetailFormEx::SignalAddEvaluateItem, seen);
       WatchEmissions(detail, &StuItemDetailFormEx::SignalAddErrorBookItem, seen);
       const size_t first = recorder.Count();
       detail->LoadStudent(AnsweredStudent());
       return OpenedPage{detail, AnswerRequestsFrom(recorder, first)};
     }},
    {"student detail delayed error-book opening",
     [](const RequestRecorder&, const EmittedOnGui& seen) {
       auto* detail = new StuItemDetailFormEx;
       // Holds the delayed closure in shared memory: the poster fills it when the page asks for a
       // delay, and the returned step runs it after this function's locals are gone.
       auto due = std::make_shared<std::function<void()>>();
       // Replaces the real wait: the delay argument is ignored and the closure runs only when the
       // returned step calls it.
       detail->SetDelayedPoster(
           [due](std::function<void()> closure, int64_t) { *due = std::move(closure); });
       WatchEmissions(detail, &StuItemDetailFormEx::SignalAddCacheItems, seen);
       detail->SlotOpenErrorBookItemForm();
       return OpenedPage{detail, [due] { (*due)(); }};
     }},
    {"error notes",
     [](const RequestRecorder& recorder, const EmittedOnGui& seen) {
       auto* notes = new ErrorNoteFormEx;
       WatchEmissions(notes, &ErrorNoteFormEx::SignalAddErrorBook, seen);
       const size_t first = recorder.Count();
       notes->ShowStudent(AnsweredStudent());
       return OpenedPage{notes, AnswerRequestsFrom(recorder, first)};
     }},
    {"student search",
     [](const RequestRecorder& recorder, const EmittedOnGui& seen) {
       auto* search = new SearchStudentForm;
       WatchEmissions(search, &SearchStudentForm::SignalSetInfo, seen);
       WatchEmissions(search, &SearchStudentForm::SignalShowMsg, seen);
       const size_t first = recorder.Count();
       search->RequestPage(QStringLiteral("2001"));
       return OpenedPage{search, AnswerRequestsFrom(recorder, first)};
     }},
    {"trial-lesson pop-up",
     [](const RequestRecorder& recorder, const EmittedOnGui& seen) {
       auto* trial = new PopTrailFormEx;
       WatchEmissions(trial, &PopTrailFormEx::SignalGetTimeEnd, seen);
       const size_t first = recorder.Count();
       trial->ShowTrailGuide(AnsweredStudent(), 0, 0);
       return OpenedPage{trial, AnswerRequestsFrom(recorder, first)};
     }},
    {"remark name",
     [](const RequestRecorder& recorder, const EmittedOnGui& seen) {
       auto* remark = new RemarkNameFormEx("2001", u"");
       WatchEmissions(remark, &RemarkNameFormEx::SignalRemarkName, seen);
       // The slot takes no argument, so the new name has to be in the edit before it runs.
       remark->NameEdit()->setText(QStringLiteral("小明"));
       const size_t first = recorder.Count();
       remark->SlotSetRemarkName();
       return OpenedPage{remark, AnswerRequestsFrom(recorder, first)};
     }},
    {"new friend application",
     [](const RequestRecorder&, const EmittedOnGui& seen) {
       // Registered before the message is filtered, since the step below sends one from this same
       // account.
       MsgFilterManager::GetInstance()->AddFilterAccount(kAdminImAccount);
       auto* page = new MyStudentMainFormEx;
       WatchEmissions(page, &MyStudentMainFormEx::SignalRcvNewApply, seen);
       return OpenedPage{page, [] {
                           // Nothing is requested here: the step plays a received message whose
                           // attachment carries type 2, and the page is watched for its
                           // new-application signal.
                           nim::IMMessage message;
                           message.from_id = kAdminImAccount;
                           message.msg_attach = R"({"type":"2"})";
                           MsgFilterManager::GetInstance()->FilterReceiveMsg(message);
                         }};
     }},
    {"friend applications' server time",
     [](const RequestRecorder&, const EmittedOnGui& seen) {
       // Keeps the callback the form passes along when it asks for the time; the step calls it
       // later with a fixed value.
       auto told = std::make_shared<FriendApplyListFormEx::TimeCallback>();
       auto* applications = new FriendApplyListFormEx(
           nullptr, [told](const FriendApplyListFormEx::TimeCallback& done) { *told = done; });
       WatchEmissions(applications, &FriendApplyListFormEx::SignalUpdateServerTime, seen);
       return OpenedPage{applications, [told] { (*told)(1700000000); }};
     }},
};

// The service answers on a task thread: a page hears of it on the GUI thread,
// where it may be deleted, so its liveness is never tested on another thread.
TEST(StudentPageAnswers, ReachThePageOnTheGuiThread) {
  // A signed-in teacher: requests that need one are sent, not refused at once.
  const std::string signed_in = CurrentUserInfo::GetInstance().GetUserId();
  CurrentUserInfo::GetInstance().SetUserId("501");
  for (const AnswerCase& c : kAnswerCases) {
    // New recorders for each case, so its requests are counted from zero and no earlier page's
    // request is answered.
    RequestRecorder recorder;
    PictureRecorder pictures;
    // The watchers set up by open and the check work on the same list, hence the shared pointer.
    const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
    ExpectHeardOnGuiOnly(c.name, c.open(recorder, seen), seen);
    // Empties the message texts a page may have raised, so that none is left for the next case.
    TakeMsgBoxTexts();
  }
  CurrentUserInfo::GetInstance().SetUserId(signed_in);
}

}  // namespace
