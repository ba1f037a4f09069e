/*
 * Exercises the class course manager against a live demo service, without any page: creating a
 * course in two steps, and deleting a cancelled and a finished one. The manager answers through
 * signals, so a test connects a collector first, then sends the request and polls until a new
 * answer is there. The result is then read back through the course list, which shows what the
 * service really stored. Requests go out one at a time, since list answers are told apart by their
 * count.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <string>
#include <vector>

#include "class_course/class_course_manager.h"
#include "e2e_environment.h"

namespace {

// The defaults of -1 are neither a tab nor a success code, so an unfilled answer cannot pass for a
// good one.
struct ListAnswer {
  int status = -1;
  int code = -1;
  ClassCourseDetailInfoVec courses;
};

class ClassCourseE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseDemoSessionOnResetData());
    ClassCourseManager* m = ClassCourseManager::GetInstance();
    // The slot captures a copy, and the copies share their values: what it sets is what Tab reads
    // from lists_. The slot thus needs no pointer to the fixture.
    Awaited<ListAnswer> lists = lists_;
    connections_.push_back(QObject::connect(
        m, &ClassCourseManager::SignalGetClassCourseListEnd, m,
        [lists](int status, int code, std::u16string, const ClassCourseDetailInfoVec& courses) {
          lists.Set({status, code, courses});
        },
        Qt::DirectConnection));
  }
  void TearDown() override {
    for (const QMetaObject::Connection& c : connections_) {
      QObject::disconnect(c);
    }
  }

  // The courses of a tab's first page.
  ClassCourseDetailInfoVec Tab(int status) {
    // Answers pile up over a test, so the wait is for one more than before; the last one is then
    // this request's.
    const size_t before = lists_.Values().size();
    ClassCourseManager::GetInstance()->GetClassCourseList(status, 1, 10);
    EXPECT_TRUE(WaitUntil([&] { return lists_.Values().size() > before; }));
    const ListAnswer answer = lists_.Values().back();
    EXPECT_EQ(answer.status, status);
    EXPECT_EQ(answer.code, 0);
    return answer.courses;
  }

  Awaited<ListAnswer> lists_;
  std::vector<QMetaObject::Connection> connections_;
};

TEST_F(ClassCourseE2eTest, ACourseCreatedInTwoStepsListsAsNotStarted) {
  ClassCourseManager* m = ClassCourseManager::GetInstance();
  // Step 1: the service's conditions, then the pending course.
  int condition_code = -1;
  // Connected before the request goes out, so that a quick answer is not missed. -1 stands for no
  // answer yet.
  auto condition = QObject::connect(m, &ClassCourseManager::SignalGetSeriesCondition,
                                    [&](int code, std::u16string, const CourseCondition&) {
                                      condition_code = code;
                                    });
  m->GetSeriesCondition();
  ASSERT_TRUE(WaitUntil([&] { return condition_code != -1; }));
  QObject::disconnect(condition);
  ASSERT_EQ(condition_code, 0);
  // The signal's own argument is ignored: the manager keeps the condition, and the second step
  // works from that stored state.
  const CourseCondition& allowed = m->GetCreateCourseInfo().condition;
  ASSERT_TRUE(allowed.valid && allowed.authorization);

  CreateClassCourseInfo pending;
  // The ampersand here, and the plus, equals and percent signs in the description, are characters
  // that would break a request whose text is not encoded properly.
  pending.title = u"初二数学·函数&图像";
  pending.gradeId = allowed.defaultGrade;
  pending.price = "50";
  pending.minStuNum = "2";
  pending.maxStuNum = "20";
  pending.description = u"一次函数 + 二次函数 = 100%";
  pending.bookVersion = u"人教版";
  pending.discountId = "80";
  pending.weekdays = {1, 3};
  // Seconds since midnight: 68400 to 72000, that is 19:00 to 20:00.
  pending.dailyTimes = {{19 * 3600, 20 * 3600}};
  // Local midnight three days ahead, so that the course has not started whenever the test is run.
  const int64_t day = QDateTime(QDate::currentDate().addDays(3), QTime(0, 0)).toSecsSinceEpoch();
  pending.startTime = day;
  pending.endTime = day + 2 * 86400;
  // The lessons start at 19:00 on the first day and, 2 * 86400 seconds later, on the third; the
  // second falls on the day the course ends.
  for (int i = 0; i < 2; ++i) {
    ClassCourseItemInfo lesson;
    lesson.startTime = day + i * 2 * 86400 + 19 * 3600;
    lesson.endTime = lesson.startTime + 3600;
    lesson.defaultTitle = pending.title + u"-" + (i == 0 ? u"1" : u"2");
    pending.lessons.push_back(lesson);
  }
  // CreateClassCourse takes no arguments and sends what is stored here, so this has to come first.
  m->SetCreateCourseInfo(pending);

  // Step 2: the create request.
  Awaited<CreateCourseSuccessInfo> created;
  auto creation = QObject::connect(
      m, &ClassCourseManager::SignalCreateClassCourse, m,
      [created](int code, std::u16string, const CreateCourseSuccessInfo& info) {
        EXPECT_EQ(code, 0);
        created.Set(info);
      },
      Qt::DirectConnection);
  m->CreateClassCourse();
  ASSERT_TRUE(WaitUntil([&] { return !created.Values().empty(); }));
  QObject::disconnect(creation);
  const auto info = created.Values().front();
  EXPECT_EQ(info.title, u"初二数学·函数&图像");

  const ClassCourseDetailInfoVec waiting = Tab(0);
  // The creation answer carries the id as a number and the list as text, hence the conversion.
  const auto found = std::find_if(waiting.begin(), waiting.end(), [&](const auto& course) {
    return course.courseId == std::to_string(info.courseId);
  });
  ASSERT_NE(found, waiting.end());
  EXPECT_EQ(found->title, u"初二数学·函数&图像");
  EXPECT_EQ(found->cntOfItem, 2);
  // The price was entered as the text "50" and comes back as a number.
  EXPECT_DOUBLE_EQ(found->price, 50.0);
}

TEST_F(ClassCourseE2eTest, ACancelledCourseIsDeletedAndAnEndedOneIsNot) {
  const ClassCourseDetailInfoVec ended = Tab(2);
  std::string cancelled;
  std::string finished;
  // The conditional picks which of the two strings is assigned; with several courses of a kind the
  // last one wins.
  for (const ClassCourseDetailInfo& course : ended) {
    (course.phase == "cancel" ? cancelled : finished) = course.courseId;
  }
  ASSERT_FALSE(cancelled.empty());
  ASSERT_FALSE(finished.empty());

  ClassCourseManager* m = ClassCourseManager::GetInstance();
  Awaited<std::pair<int, std::string>> deleted;
  auto connection = QObject::connect(
      m, &ClassCourseManager::SignalDeleteCourseEnd, m,
      [deleted](int code, std::u16string, std::string id) { deleted.Set({code, id}); },
      Qt::DirectConnection);
  m->DeleteCourseSeries(finished);
  // Waiting for the first answer before sending the second request fixes the order, so answers[0]
  // belongs to the finished course.
  ASSERT_TRUE(WaitUntil([&] { return deleted.Values().size() == 1; }));
  m->DeleteCourseSeries(cancelled);
  ASSERT_TRUE(WaitUntil([&] { return deleted.Values().size() == 2; }));
  QObject::disconnect(connection);
  const auto answers = deleted.Values();
  EXPECT_NE(answers[0].first, 0);
  // A refusal still names the course it is about, so a listener can tell whose deletion failed.
  EXPECT_EQ(answers[0].second, finished);
  EXPECT_EQ(answers[1], std::make_pair(0, cancelled));

  std::vector<std::string> left;
  // The tab is fetched again, because the earlier copy in ended would not show the deletion.
  for (const ClassCourseDetailInfo& course : Tab(2)) {
    left.push_back(course.courseId);
  }
  EXPECT_EQ(std::count(left.begin(), left.end(), cancelled), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), finished), 1);
}

}  // namespace
