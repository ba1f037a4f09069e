/*
 * Checks the student search: how a query is sent and how its reply becomes a list of students. The
 * request tests record the call, build the final URL from it to see the encoding, and answer it by
 * hand to see what the callback gets. The reply tests give JSON to the reader directly and cover
 * loose types, absent members, failures and the upper bound on results.
 */
#include <gtest/gtest.h>

#include "foundation/app_config.h"
#include "my_student/api/api_search_student.h"
#include "service/api_caller.h"
#include "service/api_settings.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_json.h"

namespace {

using ApiSearchStudentReplies::kMaxFound;
using ApiSearchStudentReplies::ReadSearchStudents;

TEST(ApiSearchStudentRequest, QueryPageAndSizeTravelPercentEncodedAsTyped) {
  AppConfig::SetApiHost("https://api.example.test");
  ApiSettings::context = "/api";
  RequestRecorder recorder;
  struct Case {
    std::string query;
    const char* encoded;
  };
  // Characters with a meaning in a query must be escaped: & as %26, = as %3D, + as %2B, % as %25.
  // A space becomes %20 and not +, and the Chinese text and the emoji go byte by byte in UTF-8.
  // The & at the end shows that the value stops there.
  const Case cases[] = {
      {"a&b=c+d%e", "query=a%26b%3Dc%2Bd%25e&"},
      {"林 小雨\xF0\x9F\x98\x80", "query=%E6%9E%97%20%E5%B0%8F%E9%9B%A8%F0%9F%98%80&"},
      {"", "query=&"},
  };
  for (const Case& c : cases) {
    ApiSearchStudent(c.query, 10, 10, {});
    const ApiRequest request = recorder.Last().request;
    EXPECT_EQ(request.method, ApiRequest::Method::kGet);
    EXPECT_EQ(request.path, "/v3/relation/search-s");
    EXPECT_EQ(request.params, (ApiParams{{"query", c.query}, {"page", "10"}, {"pageSize", "10"}}));
    // The transport encodes; values the request had encoded would travel twice encoded.
    EXPECT_FALSE(request.urlEncode);
    ApiParams params = request.params;
    // Built from the recorded request, as the encoding happens here and not in the request's own
    // parameters.
    const std::string url = ApiCaller().BuildUrl(request.path, params);
    EXPECT_NE(url.find(c.encoded), std::string::npos) << url;
  }
}

TEST(ApiSearchStudentRequest, TheCallbackGetsCodeMessageAndTheStudentsOnce) {
  RequestRecorder recorder;
  std::vector<std::tuple<int, std::u16string, size_t>> calls;
  // Keeps just the number of students, enough to tell a filled list from an empty one.
  auto record = [&calls](int code, const std::u16string& msg,
                         std::vector<SearchStudentInfo> found) {
    calls.emplace_back(code, msg, found.size());
  };
  ApiSearchStudent("林", 0, 10, record);
  recorder.AnswerLast(RequestRecorder::Success(TestJson(R"([{"parent_id":1},{"parent_id":2}])")));
  ApiSearchStudent("林", 0, 10, record);
  // The failed reply still carries a student, so the 0 found below shows that a failure drops the
  // data.
  recorder.AnswerLast(RequestRecorder::Failure(500, TestJson(R"([{"parent_id":1}])")));
  // One entry for each answer: no callback is missed or repeated.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(std::get<0>(calls[0]), 0);
  EXPECT_EQ(std::get<2>(calls[0]), 2u);
  EXPECT_EQ(std::get<0>(calls[1]), 500);
  EXPECT_EQ(std::get<2>(calls[1]), 0u);
}

TEST(SearchStudentReplies, ReadsEveryMemberNumbersAsTextAndMissingOnes) {
  // Numbers come both bare and as text, such as level 3 and courseTime "12"; the second row has
  // just three members, and the third entry is no object at all.
  const auto found = ReadSearchStudents(RequestRecorder::Success(TestJson(R"([
    {"accid":"s_lin","courseTime":"12","gmt_create":1700000000000,"grade":"初二",
     "lateErrorUpdate":"1700000001000","level":3,"levelName":"黄金","parent_id":"2001",
     "parent_name":"林小雨","parent_status":2,"portrait_url":"https://p/1.png","price":"12.5",
     "province":"浙江","relBalance":0.0000004,"student_remark_name":"小雨","subject":"数学",
     "teachDuration":"长期辅导","trialCourseRemainTime":30,"trialCourseTotalTime":60},
    {"parent_id":2002,"relBalance":-0.5,"price":"x"},
    "no object"])")));
  ASSERT_EQ(found.size(), 3u);
  const SearchStudentInfo& lin = found[0];
  EXPECT_EQ(lin.accid, "s_lin");
  EXPECT_EQ(lin.courseTime, 12);
  EXPECT_EQ(lin.gmt_create, 1700000000000);
  EXPECT_EQ(lin.grade, u"初二");
  EXPECT_EQ(lin.lateErrorUpdate, 1700000001000);
  EXPECT_EQ(lin.level, 3);
  EXPECT_EQ(lin.levelName, u"黄金");
  EXPECT_EQ(lin.parent_id, 2001);
  EXPECT_EQ(lin.parent_name, u"林小雨");
  EXPECT_EQ(lin.parent_status, 2);
  EXPECT_EQ(lin.portrait_url, "https://p/1.png");
  EXPECT_DOUBLE_EQ(lin.price, 12.5);
  EXPECT_EQ(lin.province, u"浙江");
  // Compared exactly: a balance of 0.0000004 has to be read as plain zero, while -0.5 in the next
  // row is kept.
  EXPECT_EQ(lin.relBalance, 0.0);
  EXPECT_EQ(lin.student_remark_name, u"小雨");
  EXPECT_EQ(lin.subject, u"数学");
  EXPECT_EQ(lin.teachDuration, u"长期辅导");
  EXPECT_EQ(lin.trialCourseRemainTime, 30);
  EXPECT_EQ(lin.trialCourseTotalTime, 60);
  EXPECT_EQ(found[1].parent_id, 2002);
  EXPECT_DOUBLE_EQ(found[1].relBalance, -0.5);
  EXPECT_DOUBLE_EQ(found[1].price, 0.0);
  EXPECT_TRUE(found[1].student_remark_name.empty());
  // Not filtered: the page's count of cards stays the service's offset.
  EXPECT_EQ(found[2].parent_id, 0);
}

TEST(SearchStudentReplies, OnlyASuccessfulArrayGivesStudents) {
  const Json::Value one = TestJson(R"([{"parent_id":1}])");
  // The failure carries the same row that succeeds in an array elsewhere, so the failure alone
  // makes it empty.
  const std::pair<const char*, ApiResult> cases[] = {
      {"failure", RequestRecorder::Failure(500, one)},
      {"empty array", RequestRecorder::Success(Json::Value(Json::arrayValue))},
      {"object", RequestRecorder::Success(TestJson(R"({"parent_id":1})"))},
      {"missing", RequestRecorder::Success(Json::Value())},
  };
  for (const auto& [name, result] : cases) {
    EXPECT_TRUE(ReadSearchStudents(result).empty()) << name;
  }
  Json::Value many(Json::arrayValue);
  for (size_t i = 0; i < kMaxFound + 3; ++i) {
    many.append(one[0]);
  }
  // Three entries too many are cut to the bound; the reply is not rejected as a whole.
  EXPECT_EQ(ReadSearchStudents(RequestRecorder::Success(many)).size(), kMaxFound);
}

}  // namespace
