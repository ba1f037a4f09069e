/*
 * Checks how the class course managers turn service answers into signals and stored values, and on
 * which thread that happens. The fixture connects to the course manager's signals and notes each
 * one with its code, its id and whether it came on the GUI thread. Tests then send requests,
 * answer them from the test thread or a separate one, and let the GUI thread's queued events run.
 * Until those events have run, an answer given through the plain recorder must have no visible
 * effect. The group manager is checked the same way through its count.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "class_course/class_course_manager.h"
#include "class_course/class_group_manager.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/request_recorder.h"
#include "tests/support/wait_until.h"

namespace {

// What one signal of the manager reported: its code and the id it named.
struct Heard {
  std::string signal;
  int code = 0;
  // Holds whatever tells the request apart: the status for lists, id and page joined as "44/3" for
  // paged calls, "valid" or "invalid" for the condition, and nothing for grades and discounts.
  std::string id;
};

class ClassCourseManagerSignals : public ::testing::Test {
protected:
  // Connects before any request is sent, so no signal is missed. The lambdas leave out the message
  // text and keep what the tests compare.
  void SetUp() override {
    ClassCourseManager* m = ClassCourseManager::GetInstance();
    Listen(m, &ClassCourseManager::SignalGetClassCourseListEnd,
           [this](int status, int code, std::u16string, const ClassCourseDetailInfoVec&) {
             heard.push_back({"list", code, std::to_string(status)});
           });
    Listen(m, &ClassCourseManager::SignalGetClassCourseDetailInfoEnd,
           [this](int code, std::u16string, const ClassCourseDetailInfo& course) {
             heard.push_back({"detail", code, course.courseId});
           });
    Listen(m, &ClassCourseManager::SignalGetGradeListEnd,
           [this](int code, std::u16string, const std::vector<Grade>&) {
             heard.push_back({"grades", code, ""});
           });
    Listen(m, &ClassCourseManager::SignalGetGroupDiscoutEnd,
           [this](int code, std::u16string, const std::map<std::string, std::u16string>&) {
             heard.push_back({"discounts", code, ""});
           });
    Listen(m, &ClassCourseManager::SignalGetClassCourseQRCodeEnd,
           [this](int code, std::u16string, std::string id, std::string) {
             heard.push_back({"qr", code, id});
           });
    Listen(m, &ClassCourseManager::SignalDeleteCourseEnd,
           [this](int code, std::u16string, std::string id) {
             heard.push_back({"delete", code, id});
           });
    Listen(m, &ClassCourseManager::SignalCancelClassEnd,
           [this](int code, std::u16string, std::string id) {
             heard.push_back({"cancel", code, id});
           });
    Listen(m, &ClassCourseManager::SignalEndCourseResult,
           [this](int code, std::u16string, std::string id) {
             heard.push_back({"end", code, id});
           });
    Listen(m, &ClassCourseManager::SignalGetCurrentIntentStudentListEnd,
           [this](int code, std::u16string, std::string id, int page,
                  const ClassCourseIntentStudentInfoVec&) {
             heard.push_back({"students", code, id + "/" + std::to_string(page)});
           });
    Listen(m, &ClassCourseManager::SignalGetAppraiseEnd,
           [this](int code, std::u16string, std::string id, int page, const BaseEvaluationInfo&) {
             heard.push_back({"appraise", code, id + "/" + std::to_string(page)});
           });
    Listen(m, &ClassCourseManager::SignalGetIncomeDetailEnd,
           [this](int code, std::u16string, std::string id, const IncomeDetailInfo&) {
             heard.push_back({"income", code, id});
           });
    Listen(m, &ClassCourseManager::SignalGetSeriesCondition,
           [this](int code, std::u16string, const CourseCondition& condition) {
             // A condition has no id, so its valid flag stands in and shows whether a usable one
             // came along.
             heard.push_back({"condition", code, condition.valid ? "valid" : "invalid"});
           });
    Listen(m, &ClassCourseManager::SignalCreateClassCourse,
           [this](int code, std::u16string, const CreateCourseSuccessInfo& info) {
             heard.push_back({"create", code, std::to_string(info.courseId)});
           });
  }
  void TearDown() override {
    // The manager is not owned by the fixture, and the lambdas hold a pointer to the fixture. Left
    // connected, they would be called after the fixture is gone by signals that later tests cause.
    for (const QMetaObject::Connection& c : connections) {
      QObject::disconnect(c);
    }
  }
  // Each emission is heard on the thread that emits it.
  template <typename... Args, typename Slot>
  void Listen(ClassCourseManager* m, void (ClassCourseManager::*signal)(Args...), Slot slot) {
    // The connection has no receiver object, so the lambda runs directly in the emitting thread,
    // and currentThread tells which one that is. The thread is noted before the slot runs, which
    // keeps on_gui and heard in step, entry for entry.
    connections.push_back(QObject::connect(m, signal, [this, slot](Args... args) {
      on_gui.push_back(QThread::currentThread() == qApp->thread());
      slot(args...);
    }));
  }

  RequestRecorder recorder;
  std::vector<Heard> heard;
  std::vector<bool> on_gui;
  std::vector<QMetaObject::Connection> connections;
};

// Twelve requests are out at once, two of them for the same list with different statuses. The
// answers carry no ids, being failures, so the id in each signal can come just from what was
// remembered with the request.
TEST_F(ClassCourseManagerSignals, EachAnswerIsOneSignalNamingWhatWasAsked) {
  ClassCourseManager* m = ClassCourseManager::GetInstance();
  m->GetClassCourseList(0, 1, 10);
  m->GetClassCourseList(2, 1, 10);
  m->GetClassCourseQRCode("11");
  m->DeleteCourseSeries("42");
  m->CancelClass("43");
  m->EndCourse("l9");
  m->GetCurrentIntentStudentList("44", 3, 10);
  m->GetAppraise("l8", 2, 10, 0);
  m->GetIncomeDetail("45");
  m->GetClassCourseDetailInfo("46");
  m->GetGradeList();
  m->GetGroupDiscount();
  ASSERT_EQ(recorder.Count(), 12u);
  // Answered on the service's thread, out of order and failing: each signal
  // still names its request, and comes on the GUI thread, so that no emission
  // races a page's deletion there.
  std::thread([this] {
    // Numbers are positions in the order of sending. Request 1, the list with status 2, is
    // answered before request 0, and 8, 7 and 6 (income, appraisal, students) come in reverse; the
    // expected table below follows this order.
    for (size_t i : {1u, 0u, 2u, 3u, 4u, 5u, 8u, 7u, 6u, 9u, 10u, 11u}) {
      recorder.Answer(i, RequestRecorder::Failure(7));
    }
  }).join();
  // The thread has been joined, so all the answers are in by now, and none may have been signalled
  // from that thread.
  EXPECT_TRUE(heard.empty());
  // Runs the calls queued for the GUI thread right here, for all receivers, without entering an
  // event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"list", "2"},        {"list", "0"},    {"qr", "11"},     {"delete", "42"},
      {"cancel", "43"},     {"end", "l9"},    {"income", "45"}, {"appraise", "l8/2"},
      {"students", "44/3"}, {"detail", "46"}, {"grades", ""},   {"discounts", ""}};
  // Has to stop the test on a mismatch, because the loop below indexes heard by the length of
  // expected.
  ASSERT_EQ(heard.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(heard[i].signal, expected[i].first) << i;
    EXPECT_EQ(heard[i].id, expected[i].second) << i;
    EXPECT_EQ(heard[i].code, 7) << i;
  }
  EXPECT_EQ(on_gui, std::vector<bool>(expected.size(), true));
}

// Whoever hears the signal can read the condition back from the manager, so the stored value has
// to be in place by then.
TEST_F(ClassCourseManagerSignals, ConditionIsStoredOnTheGuiThreadBeforeItsSignal) {
  ClassCourseManager* m = ClassCourseManager::GetInstance();
  m->GetSeriesCondition();
  Json::Value data(Json::objectValue);
  data["authorization"] = true;
  data["maxEverydayItem"] = 3;
  recorder.AnswerLast(RequestRecorder::Success(data));
  // The answer waits for the GUI thread's event loop.
  EXPECT_TRUE(heard.empty());
  ASSERT_TRUE(WaitUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard[0].id, "valid");
  // Read back from the manager and not from the signal, which proves the answer was stored as well
  // as announced.
  EXPECT_EQ(m->GetCreateCourseInfo().condition.maxEverydayItem, 3);

  m->GetSeriesCondition();
  recorder.AnswerLast(RequestRecorder::Failure(9));
  ASSERT_TRUE(WaitUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard[1].code, 9);
  EXPECT_EQ(heard[1].id, "invalid");
  // A failed answer replaces the good condition stored before it, so stale limits do not stay
  // marked as valid.
  EXPECT_FALSE(m->GetCreateCourseInfo().condition.valid);
}

// CreateClassCourse takes no arguments and works from the pending course set before it; the two
// empty lessons give the count of "2" in the request.
TEST_F(ClassCourseManagerSignals, CreateSendsTheStoredPendingCourseAndKeepsIt) {
  ClassCourseManager* m = ClassCourseManager::GetInstance();
  CreateClassCourseInfo pending;
  pending.title = u"函数";
  pending.lessons.resize(2);
  m->SetCreateCourseInfo(pending);
  m->CreateClassCourse();
  EXPECT_EQ(recorder.Last().request.path, "/series-course/create");
  EXPECT_EQ(recorder.Last().request.params.at("title"), u8"函数");
  EXPECT_EQ(recorder.Last().request.params.at("cntOfItem"), "2");
  Json::Value data(Json::objectValue);
  data["course_id"] = 501;
  recorder.AnswerLast(RequestRecorder::Success(data));
  ASSERT_TRUE(WaitUntil([&] { return heard.size() == 1; }));
  EXPECT_EQ(heard[0].id, "501");
  // Success does not clear the pending course, so it can still be read after the signal.
  EXPECT_EQ(m->GetCreateCourseInfo().pending.title, u"函数");
}

// While no count is known, each call for the text returns "-" and sends a request of its own, so
// three calls make three requests. A failure leaves it unknown, a successful answer without a
// count makes it zero, and a later answer replaces that with 3.
TEST(ClassGroupManagerTest, AsksUntilAnAnswerThenNamesTheCountInChinese) {
  GuiHeardRequests recorder;
  ClassGroupManager group;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(group.GetGroupCountText(), u"-");
  }
  EXPECT_EQ(recorder.Count(), 3u);
  EXPECT_EQ(recorder.At(0).request.path, "/bargain-group/getGroupConfig/1");
  recorder.Answer(0, RequestRecorder::Failure(5));
  EXPECT_EQ(group.GetGroupCountText(), u"-");
  recorder.Answer(1, RequestRecorder::Success(Json::Value(Json::objectValue)));
  EXPECT_EQ(group.GetGroupCountText(), u"零");
  Json::Value data(Json::objectValue);
  data["groupCount"] = 3;
  recorder.Answer(2, RequestRecorder::Success(data));
  // The number is taken here and not assumed to be 3, since the calls for the text in between may
  // have sent requests too. What matters is that it no longer grows once the count is known.
  const size_t sent = recorder.Count();
  EXPECT_EQ(group.GetGroupCountText(), u"三");
  EXPECT_EQ(group.GetGroupCount(), 3);
  EXPECT_EQ(recorder.Count(), sent);
}

// The answer comes on a task thread: the manager hears it on the GUI thread,
// where it may be deleted.
TEST(ClassGroupManagerTest, AnAnswerFromATaskThreadIsHeardOnTheGuiThread) {
  RequestRecorder recorder;
  ClassGroupManager group;
  // Asking is what sends the request that is answered below; -1 stands for a count not yet known.
  EXPECT_EQ(group.GetGroupCount(), -1);
  Json::Value data(Json::objectValue);
  data["groupCount"] = 4;
  std::thread([&recorder, &data] { recorder.Answer(0, RequestRecorder::Success(data)); }).join();
  // The answer has been delivered and its thread has ended, yet the count is unchanged, because
  // the update is still queued for the GUI thread. The next line lets it run.
  EXPECT_EQ(group.GetGroupCount(), -1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_EQ(group.GetGroupCount(), 4);
}

}  // namespace
