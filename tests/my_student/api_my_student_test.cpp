/*
 * Checks both halves of the student service interface: the requests its functions send and the
 * records read out of its replies. Requests go to a recorder, and a table compares method, path,
 * parameters and repeated values for each function; ids that are not plain numbers must not
 * produce a request at all. The reply tests write JSON by hand, wrap it as a success or a failure
 * and pass it straight to the readers, which are expected to give empty or default values for
 * misshapen input.
 */
#include <gtest/gtest.h>

#include <functional>

#include "my_student/api/api_my_student.h"
#include "my_student/api/my_student_replies.h"
#include "service/current_user_info.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_json.h"

namespace {

using Method = ApiRequest::Method;
using namespace MyStudentReplies;

// One call and the request it must produce. The repeated key and values describe a parameter sent
// once for each value, which the key-to-value params cannot hold.
struct StudentRequestCase {
  const char* name;
  std::function<void()> send;
  Method method;
  std::string path;
  ApiParams params;
  std::string repeated_key;
  std::vector<std::string> repeated_values;
};

TEST(ApiMyStudentRequests, EachFunctionSendsItsMethodPathAndParameters) {
  // The signed-in user's id; it turns up as the 5 in the trial-lesson path, in front of the asked
  // 77.
  CurrentUserInfo::GetInstance().SetUserId("5");
  RequestRecorder recorder;
  const StudentRequestCase cases[] = {
      {"students",
       [] { ApiMyStudent::ApiGetMyStudents(2, 20, {}); },
       Method::kGet,
       "/v3/relation/s",
       {{"page", "2"}, {"pagesize", "20"}},
       "",
       {}},
      {"delete",
       [] { ApiMyStudent::ApiDeleteStudent("42", {}); },
       Method::kDelete,
       "/v3/relation/del/42",
       {},
       "",
       {}},
      {"read cards",
       [] { ApiMyStudent::ApiPostReadStuCardInfo("42"); },
       Method::kPost,
       "/v3/relation/read_card_info/42",
       {},
       "",
       {}},
      {"info",
       [] { ApiMyStudent::ApiGetStuInfo("42", {}); },
       Method::kGet,
       "/v3/scholar/stu-info/42",
       {},
       "",
       {}},
      {"detail",
       [] { ApiMyStudent::ApiGetStuDetail(42, {}); },
       Method::kGet,
       "/v3/scholar/stu-info/detail/42",
       {},
       "",
       {}},
      {"courses",
       [] { ApiMyStudent::AsyncGetStuCourse("42", 3, 10, {}); },
       Method::kGet,
       "/v3/online-course/stu-courses/42",
       {{"page", "3"}, {"size", "10"}},
       "",
       {}},
      {"trial remain",
       [] { ApiMyStudent::ApiGetTrialCourseRemain("77", {}); },
       Method::kGet,
       "/v3/coupon/trial_course/5/77/1",
       {},
       "",
       {}},
      {"resources",
       [] {
         // The last type holds & and =, so it shows that values are passed on raw and are not
         // split or joined on the way.
         ApiMyStudent::ApiGetCourseResources("9", "online-course",
                                             {"course-ppt", "course-note", "a&b=c"}, {});
       },
       Method::kGet,
       "/course-resource/d25/res/9",
       {{"courseType", "online-course"}},
       "resTypes",
       {"course-ppt", "course-note", "a&b=c"}},
      {"error book",
       [] { ApiMyStudent::ApiGetStuErrorBook(1, 10, "42", {}); },
       Method::kGet,
       "/errorBook/find-stu-error",
       {{"parentId", "42"}, {"page", "1"}, {"pageSize", "10"}},
       "",
       {}},
      {"insert error book",
       [] {
         // The number ids become the text values 7 and 8 under one key, in the order given.
         ApiMyStudent::ApiInsertErrorBook("42", {7, 8}, "错题 & 本", {});
       },
       Method::kPost,
       "/errorBook/insert",
       {{"parentId", "42"}, {"errorBook", "错题 & 本"}},
       "ids",
       {"7", "8"}},
      {"delete error book",
       [] { ApiMyStudent::ApiDeleteErrorBook("3", {}); },
       Method::kPost,
       "/errorBook/del/3",
       {},
       "",
       {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    c.send();
    // Each call must add exactly one request; for the third case i is 2 and the count 3. Without
    // this, Last() could still be the request of the case before.
    ASSERT_EQ(recorder.Count(), i + 1) << c.name;
    const ApiRequest request = recorder.Last().request;
    EXPECT_EQ(request.method, c.method) << c.name;
    EXPECT_EQ(request.path, c.path) << c.name;
    EXPECT_EQ(request.params, c.params) << c.name;
    EXPECT_FALSE(request.urlEncode) << c.name;  // the transport percent-encodes every value
    EXPECT_EQ(request.repeatedKey, c.repeated_key) << c.name;
    EXPECT_EQ(request.repeatedValues, c.repeated_values) << c.name;
  }
}

// These ids would end up in a path or a query, so each function has to check them before sending
// and report code -1 where it has a callback.
TEST(ApiMyStudentRequests, IdsThatAreNoNumbersAreRefusedUnsent) {
  RequestRecorder recorder;
  int failures = 0;
  // Takes whatever follows the code, so one counter fits callbacks with different argument lists;
  // a code other than -1 is left uncounted.
  auto count = [&failures](int code, auto&&...) { failures += code == -1 ? 1 : 0; };
  // Empty, path steps, a query, letters, an inner space, and a number of twenty digits that is too
  // large for 64 bits.
  for (const std::string id : {"", "4/../x", "42?x=1", "abc", "1 2", "99999999999999999999"}) {
    ApiMyStudent::ApiDeleteStudent(id, count);
    ApiMyStudent::ApiGetStuInfo(id, count);
    ApiMyStudent::AsyncGetStuCourse(id, 1, 10, count);
    ApiMyStudent::ApiGetStuErrorBook(1, 10, id, count);
    ApiMyStudent::ApiGetCourseResources(id, "online-course", {}, count);
    ApiMyStudent::ApiPostReadStuCardInfo(id);
  }
  EXPECT_EQ(recorder.Count(), 0u);
  // Six ids times the five calls with a callback is 30; marking cards as read has none, so it is
  // covered by the request count alone.
  EXPECT_EQ(failures, 6 * 5);
}

TEST(MyStudentReplies, StudentListReadsObjectsTextsAndMissingMembers) {
  // The two entries that are no objects, the text at the end and the 7 among the cards, must be
  // dropped, which leaves two students and one card. Province comes once as an object with a name
  // and once as plain text.
  const ApiResult result = RequestRecorder::Success(TestJson(R"([
    {"parent_id":"2001","parent_name":"林小雨","student_remark_name":"小雨","accid":"s_lin",
     "portrait_url":"https://p/1.png","parent_status":1,"grade":"初二","gender":1,"subject":"数学",
     "price":80.5,"relBalance":"12.25","province":{"name":"浙江"},"teachDuration":{"name":"长期"},
     "read_card_info":true,"card_infos":[{"msg":"错题","hasButton":true,"buttonMsg":"查看",
     "code":"421310"}, 7]},
    {"parent_id":"2002","province":"江苏","teachDuration":null,"price":"x"},
    "not a student"])"));
  const auto students = ReadMyStudents(result);
  ASSERT_EQ(students.size(), 2u);
  EXPECT_EQ(students[0].parentName, u"林小雨");
  EXPECT_EQ(students[0].remarkName, u"小雨");
  EXPECT_EQ(students[0].province, u"浙江");
  EXPECT_EQ(students[0].teachDuration, u"长期");
  // Sent as the text "12.25", yet read as a number.
  EXPECT_DOUBLE_EQ(students[0].relBalance, 12.25);
  EXPECT_TRUE(students[0].readCardInfo);
  ASSERT_EQ(students[0].cardInfos.size(), 1u);
  EXPECT_EQ(students[0].cardInfos[0].code, "421310");
  EXPECT_TRUE(students[0].cardInfos[0].hasButton);
  EXPECT_EQ(students[1].province, u"江苏");
  EXPECT_TRUE(students[1].teachDuration.empty());
  // The price "x" is no number and falls back to zero.
  EXPECT_DOUBLE_EQ(students[1].price, 0.0);
  EXPECT_TRUE(students[1].cardInfos.empty());
  EXPECT_FALSE(students[1].readCardInfo);
}

// Only a member of exactly a known name is read: one of the same length, a prefix
// or a name in another case is no student member.
TEST(MyStudentReplies, StudentListReadsOnlyMembersOfTheirExactNames) {
  // Real names stand beside near misses: parent_iD and parent_ix have the length of parent_id,
  // parent is a prefix of it, and Parent_name differs from the real one in case only.
  const ApiResult result = RequestRecorder::Success(TestJson(R"([
    {"parent_id":"7","parent_iD":"8","parent_ix":"9","parent":"10","Parent_name":"错",
     "parent_name_":"错","accid":"s_7","accix":"x","grade":"初一","gradE":"错"}])"));
  const auto students = ReadMyStudents(result);
  ASSERT_EQ(students.size(), 1u);
  EXPECT_EQ(students[0].parentId, "7");
  // Neither Parent_name nor parent_name_ may fill the name.
  EXPECT_TRUE(students[0].parentName.empty());
  EXPECT_EQ(students[0].accid, "s_7");
  EXPECT_EQ(students[0].grade, u"初一");
}

TEST(MyStudentReplies, FailedOrMisshapenRepliesGiveNothing) {
  const Json::Value rows = TestJson(R"([{"courseId":1}])");
  // The rows are valid and would give a course, so the empty result can only come from the
  // failure.
  EXPECT_TRUE(ReadStuCourses(RequestRecorder::Failure(500, rows)).empty());
  // An object where the list should be is not taken as a single row.
  EXPECT_TRUE(ReadStuCourses(RequestRecorder::Success(TestJson(R"({"courseId":1})"))).empty());
  EXPECT_TRUE(ReadStuErrorBook(RequestRecorder::Failure(-1)).empty());
  EXPECT_TRUE(ReadMyStudents(RequestRecorder::Success(Json::Value("text"))).empty());
  // A failed reply leaves the id empty too, although 42 was asked for.
  EXPECT_EQ(ReadStuDetail(RequestRecorder::Failure(-1), 42).parentId, "");
  // The remaining time of 9 is ignored because the reply failed.
  EXPECT_EQ(ReadTrialCourseRemain(RequestRecorder::Failure(1, TestJson(R"({"remainTime":9})"))), 0);
}

TEST(MyStudentReplies, DetailKeepsTheAskedIdAndReadsProvinceEitherWay) {
  // The reply names parent_id 9 although 42 was asked for, to show which of the two wins.
  const auto detail = ReadStuDetail(RequestRecorder::Success(TestJson(
                                        R"({"name":"王","remark_name":"小王","portrait":"u",
       "province":{"name":"浙江"},"grade":"初一","teach_duration":"短期","price":50,"parent_id":"9"})")),
                                    42);
  EXPECT_EQ(detail.parentId, "42");
  EXPECT_EQ(detail.province, u"浙江");
  EXPECT_EQ(detail.teachDuration, u"短期");
  EXPECT_EQ(detail.remarkName, u"小王");
  EXPECT_DOUBLE_EQ(detail.price, 50.0);
  // This reader finds the same facts under other keys: parent_portrait where the detail has
  // portrait, teachDuration where it has teach_duration.
  const auto info = ReadStuInfo(RequestRecorder::Success(
      TestJson(R"({"parent_id":"7","province":"江苏","teachDuration":{"name":"长期"},
                      "parent_portrait":"p","gender":2})")));
  EXPECT_EQ(info.province, u"江苏");
  EXPECT_EQ(info.teachDuration, u"长期");
  EXPECT_EQ(info.portraitUrl, "p");
  EXPECT_EQ(info.gender, 2);
}

TEST(MyStudentReplies, LessonScoresNullMissingAndZero) {
  const auto courses = ReadStuCourses(RequestRecorder::Success(TestJson(R"([
    {"courseId":1,"appraiseScore":null},{"courseId":2},{"courseId":3,"appraiseScore":0},
    {"courseId":4,"appraiseScore":5,"gmtBegin":1700000000,"title":"函数","subject":"数学"}])")));
  ASSERT_EQ(courses.size(), 4u);
  // Null and missing both become -1, which keeps a real score of 0 apart from no score.
  const int expected[] = {-1, -1, 0, 5};
  for (size_t i = 0; i < courses.size(); ++i) {
    EXPECT_EQ(courses[i].appraiseScore, expected[i]) << i;
  }
  EXPECT_EQ(courses[3].gmtBegin, 1700000000);
  EXPECT_EQ(courses[3].title, u"函数");
}

TEST(MyStudentReplies, CourseResourcesTakeNotesPicturesPagesEachFromTheEnd) {
  const auto urls = ReadCourseResources(RequestRecorder::Success(TestJson(R"({
    "course-note":[{"resContent":"a"},{"resContent":"b"}],"course-ppt":[{"resContent":"c"}],
    "course-pic":[{"resContent":"d"}]})")));
  // Notes come first, then pictures, then the pages under course-ppt, although the reply lists the
  // pages before the pictures. Within a kind the last is first, so a, b gives b, a.
  EXPECT_EQ(urls, (std::vector<std::string>{"b", "a", "d", "c"}));
  EXPECT_TRUE(
      ReadCourseResources(RequestRecorder::Success(TestJson(R"({"course-note":5})"))).empty());
}

TEST(MyStudentReplies, ErrorBookRowsAndTheRowBound) {
  Json::Value rows(Json::arrayValue);
  // Five rows over the bound; the reader must stop at kMaxRows and keep the first ones in order,
  // so that index 3 still has id 3.
  for (size_t i = 0; i < kMaxRows + 5; ++i) {
    Json::Value row;
    row["id"] = static_cast<Json::Int64>(i);
    row["errorName"] = "题";
    row["errorUrl"] = "https://x/e.png";
    row["createTime"] = 1700000000;
    rows.append(row);
  }
  const auto items = ReadStuErrorBook(RequestRecorder::Success(rows));
  ASSERT_EQ(items.size(), kMaxRows);
  EXPECT_EQ(items[3].id, 3);
  EXPECT_EQ(items[3].name, u"题");
  EXPECT_EQ(items[3].createTime, 1700000000);
}

}  // namespace
