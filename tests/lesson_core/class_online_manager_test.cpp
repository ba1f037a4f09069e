/*
 * Checks the online-lesson manager on top of the fixture's hub. The fake windows, the message box
 * and the hub all report into the one list behind Heard(), so a test can compare what happened in
 * order. Received texts pass through the manager to the course-command thread and come out as hub
 * signals, while course details come in through a stored callback or a direct call and end in a
 * window or a message.
 */
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <thread>

#include "class_manager_fixture.h"
#include "foundation/task_post.h"
#include "lesson/core/class_online_manager.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

using Texts = std::vector<std::string>;

// The online-lesson manager over the fixture's hub, with a window table and
// message box that only record what was asked of them.
class ClassOnlineManagerTest : public ClassManagerFixture {
protected:
  ClassOnlineManagerTest() {
    ClassOnlineManager::Ports ports;
    ports.hub = hub_.get();
    // The manager gets a pointer to the table, so functions that FillWindows puts in later still
    // reach it.
    ports.windows = &windows_;
    // The request is only recorded. A test answers it by calling the stored callback itself.
    ports.detail_request = [this](int64_t course_id, ClassOnlineManager::DetailCallback callback) {
      requested_ = course_id;
      detail_callback_ = std::move(callback);
    };
    ports.timed_box = [this](const std::u16string& text, const std::u16string&, int seconds) {
      Hear("box " + QString::fromStdU16String(text).toStdString() + " " + std::to_string(seconds));
    };
    manager_ = std::make_unique<ClassOnlineManager>(ports);
  }
  // The manager goes first so that it posts nothing more; the flush then lets work already posted
  // finish while the hub and the window table still exist.
  ~ClassOnlineManagerTest() override {
    manager_.reset();
    FlushTaskThread(kThreadCourseCommand);
  }

  // The two getters read their flags at each call, so a test opens or closes a window by setting a
  // bool. The show functions only report and do not set the flags.
  void FillWindows() {
    windows_.showClassOnlineWindow = [this](const One2OneCallInfo& info) {
      Hear("lesson " + info.channelName);
    };
    windows_.getClassOnlineWindow = [this] { return lesson_open_ ? &window_ : nullptr; };
    windows_.showLargeEvaluateForm = [this](const BillInfo& detail) {
      Hear("evaluate " + std::to_string(detail.courseId));
    };
    windows_.getBillForm = [this] { return bill_open_ ? &window_ : nullptr; };
    windows_.showBillForm = [this](double teacher, double charge, double pay) {
      Hear("bill " + std::to_string(teacher) + " " + std::to_string(charge) + " " +
           std::to_string(pay));
    };
  }

  LessonWindowFunctions windows_;
  QWidget window_;
  bool lesson_open_ = false;
  bool bill_open_ = false;
  int64_t requested_ = 0;
  ClassOnlineManager::DetailCallback detail_callback_;
  std::unique_ptr<ClassOnlineManager> manager_;
};

// The three amounts differ, so a swapped argument would show in the bill text.
BillInfo Detail(bool can_appraise) {
  BillInfo detail;
  detail.courseId = 31;
  detail.canAppraise = can_appraise;
  detail.teacherAmount = 80;
  detail.dealCharge = 20;
  detail.payAmount = 100;
  return detail;
}

TEST_F(ClassOnlineManagerTest, ExecutesReceivedTextsOnTheCourseCommandThreadInOrder) {
  // The thread's id is learnt by a task that runs on it, and the flush makes the id ready to read.
  std::thread::id course_thread;
  PostTask(kThreadCourseCommand, [&course_thread] { course_thread = std::this_thread::get_id(); });
  FlushTaskThread(kThreadCourseCommand);
  std::vector<std::thread::id> threads;
  // A direct connection runs the lambda on the emitting thread, which is the thread to be
  // recorded; a queued one would record the receiver's.
  QObject::connect(
      hub_.get(), &ClassManager::SignalExecuteTeaDrawInfoList, hub_.get(),
      [&threads](std::list<DrawOpInfo>) { threads.push_back(std::this_thread::get_id()); },
      Qt::DirectConnection);
  manager_->HandleDataAsync("1:0.1,0.1;");
  manager_->HandleDataAsync("5:7;");
  CommonCommandInfoVec parsed;
  EXPECT_TRUE(manager_->ParseCommands("16:;18:;", &parsed));
  manager_->ExecuteCommandsAsync(parsed);
  manager_->HandleDataAsync("12:555;");
  ASSERT_TRUE(WaitUntil([this] { return Heard().size() == 4; }));
  // The fourth text can be heard before its task has ended, so the thread is flushed before the
  // ids are read.
  FlushTaskThread(kThreadCourseCommand);
  EXPECT_EQ(Heard(), (Texts{"T[1]", "page 0 7", "T[4,5]", "started 555"}));
  // Only the two teacher batches emit this signal; the page and start records do not, hence two
  // ids for four texts.
  EXPECT_EQ(threads, (std::vector<std::thread::id>{course_thread, course_thread}));
}

TEST_F(ClassOnlineManagerTest, CourseDetailOpensTheEvaluationOrTheIncomeWindow) {
  FillWindows();
  manager_->GetCourseDetail(31);
  EXPECT_EQ(requested_, 31);
  detail_callback_(0, u"", Detail(true));
  ASSERT_TRUE(WaitUntil([this] { return Heard().size() == 1; }));
  manager_->OnGetCourseDetail(0, u"", Detail(false));
  ASSERT_TRUE(WaitUntil([this] { return Heard().size() == 2; }));
  // With the income window already open the next answer shows nothing, so the third text is the
  // error box. That box appears although the failed answer says an appraisal is possible.
  bill_open_ = true;
  manager_->OnGetCourseDetail(0, u"", Detail(false));
  manager_->OnGetCourseDetail(5, u"no such course", Detail(true));
  ASSERT_TRUE(WaitUntil([this] { return Heard().size() == 3; }));
  EXPECT_EQ(Heard(),
            (Texts{"evaluate 31", "bill 80.000000 20.000000 100.000000", "box no such course 3"}));
}

// The table is left empty, so the manager has to check that a function is there before calling it.
TEST_F(ClassOnlineManagerTest, UnfilledWindowsOpenNothing) {
  manager_->OnGetCourseDetail(0, u"", Detail(true));
  manager_->OnGetCourseDetail(0, u"", Detail(false));
  One2OneCallInfo call;
  call.channelName = "chan";
  manager_->OpenLessonWindow(call);
  // Gives calls queued to the GUI thread a chance to run, or the empty list would prove nothing.
  QCoreApplication::processEvents();
  EXPECT_FALSE(manager_->IsLessonWindowOpen());
  EXPECT_TRUE(Heard().empty());
}

TEST_F(ClassOnlineManagerTest, OpensTheLessonWindowThroughTheTable) {
  FillWindows();
  One2OneCallInfo call;
  call.channelName = "chan";
  EXPECT_FALSE(manager_->IsLessonWindowOpen());
  manager_->OpenLessonWindow(call);
  // Set by hand because the fake show function only reports the call.
  lesson_open_ = true;
  EXPECT_TRUE(manager_->IsLessonWindowOpen());
  EXPECT_EQ(Heard(), (Texts{"lesson chan"}));
}

TEST_F(ClassOnlineManagerTest, SynchronisesWithoutATag) {
  manager_->SyncServerData("https://files/chan.gz");
  ASSERT_EQ(Downloads().size(), 1u);
  // An empty path means that no file came, and with nothing held back the hub hands over an empty
  // list.
  Downloads()[0].done(std::string());
  EXPECT_EQ(Heard(), (Texts{"sync[]"}));
}

}  // namespace
