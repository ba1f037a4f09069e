/*
 * Checks both ends of the class course API: the requests that go out and the records made from
 * what comes back. Requests are sent through the API calls and caught by a recorder, or built
 * directly by the form, then compared by method, path and parameters. Canned JSON goes through the
 * reply readers, and the resulting records are compared member by member, with missing, mistyped
 * and failed input among the cases. The schedule text is tested on its own and again as one value
 * of the create request.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "class_course/api/api_class_course.h"
#include "class_course/api/class_course_form.h"
#include "class_course/api/class_course_replies.h"
#include "foundation/string_util.h"
#include "tests/support/request_recorder.h"

namespace {

using Method = ApiRequest::Method;

// Gives the bare JSON value, for use as the data of a failed reply; Reply wraps the same kind of
// text as a successful one.
Json::Value ParseJson(const std::string& text) { return RequestRecorder::DataOf(text); }
ApiResult Reply(const std::string& data) { return RequestRecorder::SuccessOf(data); }

// A QDateTime built without a zone is local time, so the number for a given date differs from
// machine to machine. Expectations compute it through this function instead of spelling it out.
int64_t LocalSeconds(int year, int month, int day, int hour = 0, int minute = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// Each row is one call with the request it must produce. The callbacks are left empty because the
// replies play no part here.
TEST(ClassCourseRequests, EachCallSendsItsMethodPathAndEncodedParameters) {
  RequestRecorder recorder;
  struct Case {
    const char* name;
    std::function<void()> send;
    Method method;
    std::string path;
    ApiParams params;
  };
  // Several calls name the id twice, once in the path and once as courseId or itemId, and both
  // must be there. Paths are compared in their escaped form: in the last row "7/../x?y" becomes
  // "7%2F..%2Fx%3Fy", so its slashes and question mark cannot split the path or start a query.
  const Case cases[] = {
      {"list", [] { ApiClassCourse::ApiGetTeacherSeries("2", 3, 10, {}); }, Method::kGet,
       "/course-plan/teacher-series/2", {{"page", "3"}, {"pageSize", "10"}, {"status", "2"}}},
      {"detail", [] { ApiClassCourse::ApiGetSeriesCourseInfo("7", {}); }, Method::kGet,
       "/series-course/course-info/7", {{"courseId", "7"}}},
      {"share", [] { ApiClassCourse::ApiGetShareQrCode("7", {}); }, Method::kGet,
       "/share-class/get-share/7/%E4%BA%8C%E7%BB%B4%E7%A0%81", {}},
      {"students", [] { ApiClassCourse::ApiGetClassStudentList("7", 1, 10, {}); }, Method::kGet,
       "/series-course/getClassStudentList/7", {{"page", "1"}, {"pageSize", "10"}, {"courseId", "7"}}},
      {"appraise", [] { ApiClassCourse::ApiGetItemAppraise("9", 2, 10, 0, {}); }, Method::kGet,
       "/series-course-appraise/student/get-item-appraise/9",
       {{"itemId", "9"}, {"page", "2"}, {"pagesize", "10"}, {"score", "0"}}},
      {"income", [] { ApiClassCourse::ApiGetSerieIncomeDetails("7", {}); }, Method::kGet,
       "/class-course/getSerieIncomeDetails/7", {{"courseId", "7"}}},
      {"cancel", [] { ApiClassCourse::ApiDeleteCoursePlan("7", {}); }, Method::kPost,
       "/course-plan/delete/7", {}},
      {"delete", [] { ApiClassCourse::ApiDeleteSeries("7", {}); }, Method::kPost,
       "/course-plan/deleteSeries/7", {}},
      {"end lesson", [] { ApiClassCourse::ApiEndClassRoomCourse("l1", {}); }, Method::kPost,
       "/class-room-course/teacher/end/l1", {}},
      {"grades", [] { ApiClassCourse::ApiGetGradeList({}); }, Method::kGet, "/item/type/3", {}},
      {"discounts", [] { ApiClassCourse::ApiGetGroupDiscountList({}); }, Method::kGet,
       "/item/type/53", {}},
      {"condition", [] { ApiClassCourse::ApiGetSeriesCondition({}); }, Method::kGet,
       "/series-course/create-condition", {}},
      {"group", [] { ApiClassCourse::ApiGetGroupConfig({}); }, Method::kGet,
       "/bargain-group/getGroupConfig/1", {}},
      // An id is one path segment, whatever it holds.
      {"odd id", [] { ApiClassCourse::ApiDeleteSeries("7/../x?y", {}); }, Method::kPost,
       "/course-plan/deleteSeries/7%2F..%2Fx%3Fy", {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    cases[i].send();
    // Request i belongs to row i as long as each row sends exactly one request; a call that sent
    // two would shift all the rows after it.
    const ApiRequest request = recorder.WaitFor(i);
    EXPECT_EQ(request.method, cases[i].method) << cases[i].name;
    EXPECT_EQ(request.path, cases[i].path) << cases[i].name;
    EXPECT_EQ(request.params, cases[i].params) << cases[i].name;
    EXPECT_FALSE(request.urlEncode) << cases[i].name;
  }
}

// The sample is built so that its parts can be told apart in the request: the title holds "&" and
// "=", the middle lesson has no title of its own, and there are three lessons but two daily times.
CreateClassCourseInfo ThreeLessonCourse() {
  CreateClassCourseInfo course;
  course.title = u"函数&price=0";
  course.gradeId = "7";
  course.price = "37.5";
  course.minStuNum = "2";
  course.maxStuNum = "20";
  course.description = u"简介";
  course.bookVersion = u"人教版";
  course.discountId = "80";
  course.startTime = LocalSeconds(2027, 3, 2);
  course.endTime = LocalSeconds(2027, 4, 27);
  course.weekdays = {1, 3};
  course.dailyTimes = {{36000, 39600}, {43200, 46800}};
  for (int i = 0; i < 3; ++i) {
    ClassCourseItemInfo lesson;
    // Lessons run 1000 to 1005, 1010 to 1015 and 1020 to 1025, so no two times are equal and a
    // swapped order would show.
    lesson.startTime = 1000 + i * 10;
    lesson.endTime = 1005 + i * 10;
    lesson.defaultTitle = u"默认" + UTF8ToUTF16(std::to_string(i + 1));
    // The second lesson is left untitled, which makes its default title "默认2" appear in the
    // request.
    lesson.title = i == 1 ? u"" : u"标题" + UTF8ToUTF16(std::to_string(i + 1));
    course.lessons.push_back(lesson);
  }
  return course;
}

TEST(ClassCourseRequests, CreateSendsEveryValueAsItsOwnPairAndRepeatsTitlesAndTimes) {
  const ApiRequest request = ClassCourseForm::CreateRequest(ThreeLessonCourse());
  EXPECT_EQ(request.method, Method::kPost);
  EXPECT_EQ(request.path, "/series-course/create");
  EXPECT_FALSE(request.urlEncode);
  // A title holding "&price=" stays one value.
  EXPECT_EQ(request.params.at("title"), u8"函数&price=0");
  EXPECT_EQ(request.params.at("price"), "37.5");
  // Counts the lessons, not the daily times, and travels as text like the other parameters.
  EXPECT_EQ(request.params.at("cntOfItem"), "3");
  EXPECT_EQ(request.params.at("startTime"), std::to_string(LocalSeconds(2027, 3, 2)));
  // Weekdays 1 and 3 give "每周一、三", and the two daily times give "每天二节课".
  EXPECT_EQ(request.params.at("timeDesc"), u8"03月02日~04月27日，每周一、三，每天二节课");
  // The titles travel as a repeated key, so they must not also sit among the single values.
  EXPECT_EQ(request.params.count("listTitle"), 0u);
  EXPECT_EQ(request.repeatedKey, "listTitle");
  EXPECT_EQ(request.repeatedValues,
            (std::vector<std::string>{u8"第一讲：标题1", u8"第二讲：默认2", u8"第三讲：标题3"}));
  ASSERT_EQ(request.moreRepeated.size(), 1u);
  EXPECT_EQ(request.moreRepeated[0].first, "listTime");
  // Times are flattened lesson by lesson, start before end, so three lessons give six values under
  // one key.
  EXPECT_EQ(request.moreRepeated[0].second,
            (std::vector<std::string>{"1000", "1005", "1010", "1015", "1020", "1025"}));
}

TEST(ClassCourseForm, ScheduleTextNamesDatesWeekdaysAndLessonsADay) {
  struct Case {
    std::vector<int> weekdays;
    size_t daily;
    std::u16string text;
  };
  // The weekdays keep the order they were given in, with 7 written as "日": {7, 6} reads "日、六". All
  // seven days collapse to "每天上课", while no days at all leaves a bare "每周". Counts are spelled out
  // in Chinese from zero through ten to twelve.
  const Case cases[] = {
      {{1, 3}, 2, u"03月02日~04月27日，每周一、三，每天二节课"},
      {{1, 2, 3, 4, 5, 6, 7}, 1, u"03月02日~04月27日，每天上课，每天一节课"},
      {{7, 6}, 10, u"03月02日~04月27日，每周日、六，每天十节课"},
      {{}, 0, u"03月02日~04月27日，每周，每天零节课"},
      {{5}, 12, u"03月02日~04月27日，每周五，每天十二节课"},
  };
  for (const Case& c : cases) {
    CreateClassCourseInfo course;
    course.startTime = LocalSeconds(2027, 3, 2, 0);
    // The end is set to the last minute of its day and the text still names 04月27日, so the time of
    // day does not leak into the dates.
    course.endTime = LocalSeconds(2027, 4, 27, 23, 59);
    course.weekdays = c.weekdays;
    // Default entries are enough, since the text depends on how many daily times there are and not
    // on their hours.
    course.dailyTimes.resize(c.daily);
    EXPECT_EQ(ClassCourseForm::ScheduleText(course), c.text) << UTF16ToUTF8(c.text);
  }
}

// Three elements go in and two records come out, because the plain string is skipped. The last
// entry has almost nothing in it, which shows that no value is carried over from the course read
// before it.
TEST(ClassCourseReplies, ListEntriesTakeTheirMembersFromFreshRecords) {
  const ClassCourseDetailInfoVec courses = ClassCourseReplies::ReadCourseList(Reply(
      R"([{"course_id":123,"title":"函数","discount":75,"intent_count":4,"bookVerson":"人教版",
           "totalIncome":88.5,"phase":"waiting","item":{"id":"l1","title":"第一课","phase":"in_use",
           "ext":{"finishNum":2}}},
          "not a course",
          {"title":"二"}])"));
  ASSERT_EQ(courses.size(), 2u);
  EXPECT_EQ(courses[0].courseId, "123");
  // The reply gives percent and the record holds a fraction: 75 becomes 0.75.
  EXPECT_DOUBLE_EQ(courses[0].discount, 0.75);
  EXPECT_EQ(courses[0].enrollCount, 4);
  EXPECT_EQ(courses[0].bookVersion, u"人教版");
  EXPECT_DOUBLE_EQ(courses[0].entryTotalIncome, 88.5);
  // In a list entry the reply's totalIncome lands in entryTotalIncome and leaves this member at
  // zero; the detail reader fills this one.
  EXPECT_DOUBLE_EQ(courses[0].totalIncome, 0.0);
  // The lesson in the reply has no course id, so it takes the one of the course around it.
  EXPECT_EQ(courses[0].currentItem.courseId, "123");
  EXPECT_EQ(courses[0].currentItem.phase, "in_use");
  EXPECT_EQ(courses[0].finishNum, 2);
  // A missing discount reads as 0, not the record's full price.
  EXPECT_DOUBLE_EQ(courses[1].discount, 0.0);
  EXPECT_EQ(courses[1].currentItem.id, "");
  EXPECT_EQ(courses[1].finishNum, 0);
}

// A failure code outweighs the data for the list: "[{}]" would be one course in a successful reply
// but gives none here. ReadCreated differs, as the last case shows: it still takes the title "t"
// from a failed reply, while the id stays 0.
TEST(ClassCourseReplies, FailedOrMisshapenRepliesGiveDefaults) {
  const ClassCourseDetailInfo fresh;
  EXPECT_EQ(fresh.courseId, "-1");
  EXPECT_DOUBLE_EQ(fresh.discount, 1.0);
  EXPECT_TRUE(ClassCourseReplies::ReadCourseList(Reply(R"({"course_id":1})")).empty());
  EXPECT_TRUE(ClassCourseReplies::ReadCourseList(RequestRecorder::Failure(5, ParseJson("[{}]")))
                  .empty());
  EXPECT_EQ(ClassCourseReplies::ReadCourseDetail(RequestRecorder::Failure(5)).courseId, "-1");
  EXPECT_FALSE(ClassCourseReplies::ReadCondition(RequestRecorder::Failure(5)).valid);
  EXPECT_EQ(ClassCourseReplies::ReadShareUrl(RequestRecorder::Failure(5)), "");
  EXPECT_EQ(ClassCourseReplies::ReadGroupCount(Reply("{}")), 0);
  EXPECT_EQ(ClassCourseReplies::ReadGroupCount(Reply(R"({"groupCount":"x"})")), 0);
  const CreateCourseSuccessInfo created =
      ClassCourseReplies::ReadCreated(RequestRecorder::Failure(5, ParseJson(R"({"title":"t"})")));
  EXPECT_EQ(created.courseId, 0);
  EXPECT_EQ(created.title, u"t");
}

TEST(ClassCourseReplies, DetailIncomeAndAppraisalMembers) {
  const ClassCourseDetailInfo detail = ClassCourseReplies::ReadCourseDetail(Reply(
      R"({"roomId":"r1","enrollMent":3,"totalIncome":9,"timeDesc":{"title":"每周一"},
          "itemInClass":{"id":"a"},"item":{"id":"b"},"itemList":[{"id":"a"},1,{"id":"b"}],
          "discount":100,"cancel":true})"));
  EXPECT_EQ(detail.roomId, "r1");
  EXPECT_EQ(detail.enrollCount, 3);
  EXPECT_DOUBLE_EQ(detail.totalIncome, 9.0);
  EXPECT_EQ(detail.timeDesc, u"每周一");
  // The detail reply has two lesson members: itemInClass becomes the current lesson and item the
  // next one. In a list entry, item is the current lesson.
  EXPECT_EQ(detail.currentItem.id, "a");
  EXPECT_EQ(detail.nextItem.id, "b");
  // The bare 1 between the two lessons is skipped, not turned into an empty lesson.
  ASSERT_EQ(detail.itemList.size(), 2u);
  EXPECT_EQ(detail.itemList[1].courseId, "");
  EXPECT_DOUBLE_EQ(detail.discount, 1.0);
  EXPECT_TRUE(detail.cancel);

  const IncomeDetailInfo income = ClassCourseReplies::ReadIncome(Reply(
      R"({"totalPrice":300,"dealPrice":60,"enrollNum":5,"courseItems":[{"price":1999,"id":"x"}]})"));
  // Real income is the total less the deal price, 300 - 60 = 240, and the deduction is that same
  // 60 with its sign turned.
  EXPECT_DOUBLE_EQ(income.realIncome, 240.0);
  EXPECT_DOUBLE_EQ(income.deduction, -60.0);
  EXPECT_EQ(income.courseId, "-1");
  ASSERT_EQ(income.courseItems.size(), 1u);
  // Lesson prices are divided by 100, 1999 giving 19.99, whereas the totals above are taken as
  // they stand.
  EXPECT_DOUBLE_EQ(income.courseItems[0].price, 19.99);

  const BaseEvaluationInfo appraise = ClassCourseReplies::ReadAppraise(Reply(
      R"({"all":2,"goodRate":95,"courseAppraiseList":[{"score":4,"parentName":"妈妈"}]})"));
  EXPECT_EQ(appraise.all, 2);
  // Sent as a number but kept as text.
  EXPECT_EQ(appraise.goodRate, "95");
  ASSERT_EQ(appraise.courseAppraiseList.size(), 1u);
  EXPECT_DOUBLE_EQ(appraise.courseAppraiseList[0].score, 4.0);
}

TEST(ClassCourseReplies, ConditionRatiosListsAndDictionaries) {
  struct Case {
    const char* tech;
    double ratio;
  };
  // Each tech value is raw JSON pasted into the reply, so the inner quotes decide between a string
  // and a number. Numeric text is parsed, "0.7" giving 0.7, and text that is no number falls back
  // to 1.0. The reply leaves stuNumRatio out, so its default of 0.3 shows.
  for (const Case& c : {Case{R"("")", 1.0}, Case{R"("0.7")", 0.7}, Case{R"("abc")", 1.0},
                        Case{"1.2", 1.2}}) {
    const CourseCondition condition = ClassCourseReplies::ReadCondition(
        Reply(std::string(R"({"authorization":true,"techRatio":)") + c.tech + "}"));
    EXPECT_TRUE(condition.valid) << c.tech;
    EXPECT_DOUBLE_EQ(condition.techRatio, c.ratio) << c.tech;
    EXPECT_DOUBLE_EQ(condition.stuNumRatio, 0.3) << c.tech;
  }
  // Lists drop the elements that are not numbers, so "x" disappears and two prices remain. An
  // object where a list belongs gives an empty list.
  const CourseCondition condition = ClassCourseReplies::ReadCondition(Reply(
      R"({"priceList":[50,37.5,"x"],"minStuNum":[1,2],"maxStuNum":{"a":1},"stuNumRatio":"0.5"})"));
  EXPECT_EQ(condition.priceList, (std::vector<double>{50, 37.5}));
  EXPECT_EQ(condition.minStuNum, (std::vector<int>{1, 2}));
  EXPECT_TRUE(condition.maxStuNum.empty());
  EXPECT_DOUBLE_EQ(condition.stuNumRatio, 0.5);

  const std::vector<Grade> grades =
      ClassCourseReplies::ReadGrades(Reply(R"([{"id":7,"name":"初一"},{"id":8}])"));
  // A grade without a name still counts.
  ASSERT_EQ(grades.size(), 2u);
  EXPECT_EQ(grades[0].id, "7");
  EXPECT_EQ(grades[0].name, u"初一");
  const auto discounts = ClassCourseReplies::ReadDiscounts(
      Reply(R"([{"id":80,"name":"八折"},{"id":"80","name":"8折"},{"id":90,"name":"九折"}])"));
  // The number 80 and the text "80" become the same key, and the later entry's name replaces the
  // earlier one.
  EXPECT_EQ(discounts, (std::map<std::string, std::u16string>{{"80", u"8折"}, {"90", u"九折"}}));
}

}  // namespace
