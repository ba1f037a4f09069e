/*
 * Checks the course-record calls: the requests they send, and how replies turn into BillInfo
 * records or a suggestion. The list and the detail reply use different keys for the same BillInfo
 * fields, so each has its own test of the mapping. Tests answer one recorded request several times
 * to compare success with failure and with malformed data. A failed result still passes its code
 * to the callback, but none of its data.
 */
#include <gtest/gtest.h>

#include "lesson/core/api/course_record_api.h"
#include "tests/support/request_recorder.h"

namespace {

using Method = ApiRequest::Method;
namespace record_api = CourseRecordApi;

// All five calls go into one recorder, which keeps them in the order sent, so the index ties each
// request to its row in expected.
TEST(CourseRecordApiRequests, EachFunctionSendsItsMethodPathAndParameters) {
  RequestRecorder recorder;
  record_api::ApiGetUnAppraiseCourses({});
  record_api::ApiGetCourseDetail(4321, {});
  // With kNoSuggestionCode the request has no code parameter at all, while the 7 in the next call
  // is sent as the text "7".
  record_api::ApiToggleScholarAppraise({}, record_api::kNoSuggestionCode);
  record_api::ApiToggleScholarAppraise({}, 7);
  // The first number is sent as the score and the third argument ends the path. The three escaped
  // bytes are U+FFFC in UTF-8, the object replacement character, which has to pass through
  // unchanged. This is the one request here that asks for URL encoding.
  record_api::ApiAddFeedback(5, "很好 a&b=c\xEF\xBF\xBC", 99, {});
  // The exact count also keeps the loop below within the five rows of expected.
  ASSERT_EQ(recorder.Count(), 5u);
  struct Expected {
    Method method;
    const char* path;
    ApiParams params;
    bool urlEncode;
  } expected[] = {
      {Method::kGet, "/course/record/unappraised", {}, false},
      {Method::kGet, "/v3/online-course/detail/4321", {}, false},
      {Method::kGet, "/online-course/d25/toggle-scholar-appraise", {}, false},
      {Method::kGet, "/online-course/d25/toggle-scholar-appraise", {{"code", "7"}}, false},
      {Method::kPost,
       "/online-course/d25/add-feedback/99",
       {{"score", "5"}, {"comment", "很好 a&b=c\xEF\xBF\xBC"}},
       true},
  };
  for (size_t i = 0; i < recorder.Count(); ++i) {
    const ApiRequest request = recorder.At(i).request;
    EXPECT_EQ(request.method, expected[i].method) << i;
    EXPECT_EQ(request.path, expected[i].path) << i;
    EXPECT_EQ(request.params, expected[i].params) << i;
    EXPECT_EQ(request.urlEncode, expected[i].urlEncode) << i;
    recorder.Answer(i, RequestRecorder::Success(Json::Value()));
  }
}

// Builds one element of the list reply. studentPay is text while the other amounts are numbers,
// and canAppraise is true so that a test can see the list reader ignore it.
Json::Value ListedRecord(int64_t id, const char* name) {
  Json::Value record(Json::objectValue);
  record["courseId"] = Json::Int64(id);
  record["studentPortrait"] = "https://img.test/p.png";
  record["studentName"] = name;
  record["teacherGet"] = 42.5;
  record["studentPay"] = "50";
  record["teacherDealCharge"] = -7.5;
  record["canAppraise"] = true;
  return record;
}

// A malformed element keeps its place: the text in the middle becomes a default record with
// courseId 0, so positions in the result match those in the reply. A negative charge is kept as it
// is.
TEST(CourseRecordApiReplies, ListReadsEachElementInOrderAndNeverCanAppraise) {
  Json::Value data(Json::arrayValue);
  data.append(ListedRecord(11, "小林"));
  data.append(Json::Value("not an object"));
  data.append(ListedRecord(13, "小周"));
  const std::vector<BillInfo> records =
      record_api::ReadUnappraisedCourses(RequestRecorder::Success(data));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].courseId, 11);
  EXPECT_EQ(records[0].name, "小林");
  EXPECT_EQ(records[0].portraitUrl, "https://img.test/p.png");
  EXPECT_DOUBLE_EQ(records[0].teacherAmount, 42.5);
  EXPECT_DOUBLE_EQ(records[0].payAmount, 50);
  EXPECT_DOUBLE_EQ(records[0].dealCharge, -7.5);
  EXPECT_FALSE(records[0].canAppraise);
  EXPECT_EQ(records[1].courseId, 0);
  EXPECT_TRUE(records[1].name.empty());
  EXPECT_EQ(records[2].courseId, 13);
}

// Three answers give three sizes: an object gives 0 records, a failure with a filled list gives 0,
// and 5000 elements are cut to kMaxListedRecords. The pair {0, 0} is therefore a success with
// nothing readable in it.
TEST(CourseRecordApiReplies, ListThatIsNoArrayOrFailedIsEmptyAndHugeListsAreBounded) {
  RequestRecorder recorder;
  std::vector<std::pair<int, size_t>> seen;
  record_api::ApiGetUnAppraiseCourses([&](int code, std::u16string, std::vector<BillInfo> records) {
    seen.emplace_back(code, records.size());
  });
  Json::Value object(Json::objectValue);
  // The key "0" makes the object resemble an array with one element, but only a real array counts
  // as a list.
  object["0"] = ListedRecord(1, "a");
  recorder.AnswerLast(RequestRecorder::Success(object));
  Json::Value list(Json::arrayValue);
  list.append(ListedRecord(1, "a"));
  recorder.AnswerLast(RequestRecorder::Failure(500, list));
  Json::Value huge(Json::arrayValue);
  // The count must stay above kMaxListedRecords, or the cut would not show.
  for (int i = 0; i < 5000; ++i) {
    huge.append(ListedRecord(i, "x"));
  }
  recorder.AnswerLast(RequestRecorder::Success(huge));
  EXPECT_EQ(seen, (std::vector<std::pair<int, size_t>>{
                      {0, 0}, {500, 0}, {0, record_api::kMaxListedRecords}}));
}

// Unlike the list, the detail takes canAppraise from the reply. A failure leaves the whole record
// at its defaults, including the id that was asked for.
TEST(CourseRecordApiReplies, DetailCarriesTheAskedIdOnlyOnSuccess) {
  RequestRecorder recorder;
  std::vector<BillInfo> seen;
  record_api::ApiGetCourseDetail(
      777, [&](int, std::u16string, BillInfo detail) { seen.push_back(detail); });
  Json::Value data(Json::objectValue);
  data["parent_portrait"] = "https://img.test/parent.png";
  data["parent_name"] = "林妈妈";
  data["canAppraise"] = true;
  data["onlineCourseIncome"] = 60;
  data["amount"] = 48.25;
  data["scholardealCharge"] = 11.75;
  // Differs from the asked id on purpose of the check below: the record must carry 777 from the
  // call, not 5 from the data.
  data["courseId"] = 5;
  recorder.AnswerLast(RequestRecorder::Success(data));
  recorder.AnswerLast(RequestRecorder::Failure(404, data));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].courseId, 777);
  EXPECT_EQ(seen[0].name, "林妈妈");
  EXPECT_EQ(seen[0].portraitUrl, "https://img.test/parent.png");
  EXPECT_TRUE(seen[0].canAppraise);
  EXPECT_DOUBLE_EQ(seen[0].payAmount, 60);
  EXPECT_DOUBLE_EQ(seen[0].teacherAmount, 48.25);
  EXPECT_DOUBLE_EQ(seen[0].dealCharge, 11.75);
  EXPECT_EQ(seen[1].courseId, 0);
  EXPECT_TRUE(seen[1].name.empty());
  EXPECT_FALSE(seen[1].canAppraise);
}

// Two codes are in play: the result's own code and the suggestion's code inside the data. The
// first answer gives 0 and 4. An empty object, a failure and unusable types each give suggestion 0
// with empty text.
TEST(CourseRecordApiReplies, ToggleHandsTheSuggestionOrZeroAndEmpty) {
  RequestRecorder recorder;
  struct Seen {
    int code;
    int suggestion;
    std::u16string text;
  };
  std::vector<Seen> seen;
  record_api::ApiToggleScholarAppraise(
      [&](int code, std::u16string, int suggestion, std::u16string text) {
        seen.push_back({code, suggestion, text});
      },
      3);
  Json::Value data(Json::objectValue);
  data["code"] = 4;
  data["msg"] = "孩子很专注";
  recorder.AnswerLast(RequestRecorder::Success(data));
  recorder.AnswerLast(RequestRecorder::Success(Json::Value(Json::objectValue)));
  recorder.AnswerLast(RequestRecorder::Failure(9, data));
  Json::Value wrong(Json::objectValue);
  // Too large for a 32-bit int, whose limit is 2147483647, so it has to read as 0 and not as its
  // cut-off low bits.
  wrong["code"] = "99999999999999";
  wrong["msg"] = Json::Value(Json::arrayValue);
  recorder.AnswerLast(RequestRecorder::Success(wrong));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].code, 0);
  EXPECT_EQ(seen[0].suggestion, 4);
  EXPECT_EQ(seen[0].text, u"孩子很专注");
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].suggestion, 0) << i;
    EXPECT_TRUE(seen[i].text.empty()) << i;
  }
  EXPECT_EQ(seen[2].code, 9);
}

}  // namespace
