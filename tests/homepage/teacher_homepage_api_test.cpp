/*
 * Checks the homepage's service calls from request to reply: the paths and parameters sent, how
 * JSON replies become records, and what HomepageManager passes on to its receivers. A
 * RequestRecorder is created before the first call of a test that sends something, so requests
 * land in it and can be answered later, by index and out of order. The reply readers need no
 * recorder, as they take an ApiResult directly. The manager is a singleton shared by the tests, so
 * its tests disconnect their lambdas before the captured locals go away.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <json/reader.h>

#include "homepage/api/api_homepage.h"
#include "homepage/api/homepage_replies.h"
#include "homepage/homepage_manager.h"
#include "tests/support/request_recorder.h"
#include "tests/support/wait_until.h"

namespace {

using namespace HomepageReplies;

// A literal that does not parse fails the test with its text, but the check is not fatal: the
// caller still gets a value and carries on.
Json::Value HomepageJson(const char* text) {
  Json::Value value;
  EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
  return value;
}

ApiResult HomepageReply(const char* data) { return RequestRecorder::Success(HomepageJson(data)); }

TEST(TeacherHomepageApi, RequestsCarryTheirPathsAndParameters) {
  RequestRecorder recorder;
  ApiGetScholarDetail("1001", {});
  // The numbers are page, page size and score in that order; line by line they come back below as
  // "3", "10" and "0".
  ApiGetAppraiseList("1001", 3, 10, 0, {});
  ApiGetVideoPic("https://cdn.test/show/intro.mp4?sign=1", {});
  ASSERT_EQ(recorder.Count(), 3u);
  EXPECT_EQ(recorder.At(0).request.path, "/scholar/detail/1001");
  EXPECT_TRUE(recorder.At(0).request.params.empty());
  EXPECT_EQ(recorder.At(1).request.path, "/class-course-appraise/teacher/1001");
  const ApiParams page = {{"page", "3"}, {"pagesize", "10"}, {"score", "0"}};
  EXPECT_EQ(recorder.At(1).request.params, page);
  // The folder and the query are dropped: "show/intro.mp4?sign=1" leaves just "intro.mp4".
  EXPECT_EQ(recorder.At(2).request.path, "/qiniu-vframe/get/intro.mp4");
  for (size_t i = 0; i < recorder.Count(); ++i) {
    EXPECT_EQ(recorder.At(i).request.method, ApiRequest::Method::kGet);
    EXPECT_FALSE(recorder.At(i).request.urlEncode);
  }
}

// The name is the text after the last slash, percent-encoded as a whole. In the first case "%2F"
// turns into "%252F", so a server that decodes once gets the literal "%2F" back and not a slash
// that would split the segment. In the second, "#x" is kept as part of the name and becomes
// "%23x".
TEST(TeacherHomepageApi, FrameFileNameStaysOnePathSegment) {
  const struct {
    const char* url;
    const char* path;
  } cases[] = {
      {"https://cdn.test/a/b%2F..%2Fc.mp4", "/qiniu-vframe/get/b%252F..%252Fc.mp4"},
      {"https://cdn.test/v/show one.mp4#x", "/qiniu-vframe/get/show%20one.mp4%23x"},
      {"https://cdn.test/v/a;b=c&d.mp4", "/qiniu-vframe/get/a%3Bb%3Dc%26d.mp4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VideoPicPath(c.url), c.path) << c.url;
  }
  // A URL without a usable last part gets a made-up name, never "..".
  const std::string dots = VideoPicPath("https://cdn.test/..");
  EXPECT_EQ(dots.find(".."), std::string::npos) << dots;
  // The search starts just behind the fixed prefix, so a slash found there would mean that the
  // name spans two segments.
  EXPECT_EQ(dots.find('/', std::string("/qiniu-vframe/get/").size()), std::string::npos);
}

// Both callbacks have run with -1 by the time the calls return, since nothing here pumps events or
// answers a request. The codes start at 0 so that a callback that never ran fails the checks.
TEST(TeacherHomepageApi, IdThatIsNoNumberIsRefusedWithoutARequest) {
  RequestRecorder recorder;
  int detail_code = 0;
  int appraise_code = 0;
  ApiGetScholarDetail("../1", [&](int code, const std::u16string&, const TeacherBasicInfo&) {
    detail_code = code;
  });
  ApiGetAppraiseList(
      "1 OR 1", 1, 10, 0,
      [&](int code, const std::u16string&, const BaseEvaluationInfo&) { appraise_code = code; });
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_EQ(detail_code, -1);
  EXPECT_EQ(appraise_code, -1);
}

TEST(TeacherHomepageReplies, DetailReadsEveryMemberItsWay) {
  const TeacherBasicInfo info = ReadScholarDetail(HomepageReply(R"({
    "name": "王老师", "averScore": 4.5, "description": "十年教龄", "gender": "1",
    "preferGrades": ["初二", "初三"], "preferSubjects": ["数学"],
    "teachingExperience": {"teachAge": 10, "successCases": [
      {"title": "中考提分", "detail": "第一行\n第二行", "date": "2023年6月"}, {}]},
    "teachingResultPics": ["https://cdn.test/p1.png", 7, "https://cdn.test/p2.png"],
    "teachingShowVideos": [{"video": "https://cdn.test/v.mp4"}, {"cover": "x"}],
    "studentNum": 36, "provinceName": "浙江", "portraitUrl": "https://cdn.test/h.png",
    "priceOnline": 2.5, "totalTeach": 1200})"));
  EXPECT_EQ(info.name, u"王老师");
  EXPECT_DOUBLE_EQ(info.averScore, 4.5);
  EXPECT_EQ(info.gender, "1");
  // Two grades arrive but the record holds one: the first of the array wins.
  EXPECT_EQ(info.preferGrade, u"初二");
  EXPECT_EQ(info.preferSubject, u"数学");
  EXPECT_EQ(info.teachAge, 10);
  ASSERT_EQ(info.successCases.size(), 2u);
  EXPECT_EQ(info.successCases[0].detail, u"第一行\n第二行");
  EXPECT_EQ(info.successCases[0].date, u"2023年6月");
  // The empty object still counts as a case, with blank texts, which is why the size above is 2.
  EXPECT_TRUE(info.successCases[1].title.empty());
  // A non-text picture element reads as an empty URL; a video without "video" too.
  EXPECT_EQ(info.teachingResultPics,
            (std::vector<std::string>{"https://cdn.test/p1.png", "7", "https://cdn.test/p2.png"}));
  // The entry that has just a cover keeps its place as an empty string, so positions still match
  // the reply.
  EXPECT_EQ(info.teachingShowVideos, (std::vector<std::string>{"https://cdn.test/v.mp4", ""}));
  EXPECT_EQ(info.studentNum, 36);
  EXPECT_EQ(info.provinceName, u"浙江");
  EXPECT_DOUBLE_EQ(info.priceOnline, 2.5);
  EXPECT_EQ(info.totalTeach, 1200);
}

// Members that are missing or of the wrong type leave their defaults and do not spoil their
// neighbours: with "successCases" an object instead of an array, teachAge is still read as 3 while
// the case list stays empty.
TEST(TeacherHomepageReplies, DetailEdgeCases) {
  const struct {
    const char* name;
    const char* data;
    std::u16string grade;
    std::u16string subject;
    int teach_age;
    size_t cases;
  } rows[] = {
      {"no lists", R"({})", u"", u"", 0, 0},
      {"empty arrays", R"({"preferGrades": [], "preferSubjects": []})", u"", u"", 0, 0},
      {"not arrays", R"({"preferGrades": "初二", "preferSubjects": {"a": "数学"}})", u"", u"", 0,
       0},
      {"first of many", R"({"preferGrades": ["高一", "高二"], "preferSubjects": ["物理", "化学"]})",
       u"高一", u"物理", 0, 0},
      {"experience no object", R"({"teachingExperience": [1, 2]})", u"", u"", 0, 0},
      {"cases no array", R"({"teachingExperience": {"teachAge": 3, "successCases": {}}})", u"", u"",
       3, 0},
      {"data no object", R"([1, 2])", u"", u"", 0, 0},
  };
  for (const auto& row : rows) {
    const TeacherBasicInfo info = ReadScholarDetail(HomepageReply(row.data));
    EXPECT_EQ(info.preferGrade, row.grade) << row.name;
    EXPECT_EQ(info.preferSubject, row.subject) << row.name;
    EXPECT_EQ(info.teachAge, row.teach_age) << row.name;
    EXPECT_EQ(info.successCases.size(), row.cases) << row.name;
  }
  // The failed reply carries a readable name on purpose: the result code decides, and the data of
  // a failure is not read.
  const TeacherBasicInfo failed =
      ReadScholarDetail(RequestRecorder::Failure(500, HomepageJson(R"({"name": "x"})")));
  EXPECT_TRUE(failed.name.empty());
}

TEST(TeacherHomepageReplies, AppraisalCountsReadEvenWithoutAList) {
  const BaseEvaluationInfo page = ReadAppraiseList(HomepageReply(R"({
    "all": 12, "perfect": 9, "good": 2, "bad": 1, "total_parent": 11,
    "appraiseList": [{"parentName": "林妈妈", "parentPortrait": "https://cdn.test/m.png",
                      "score": 4.5, "message": "讲得清楚", "gmtAppraise": 1700000000}]})"));
  EXPECT_EQ(page.all, 12);
  EXPECT_EQ(page.totalParent, 11);
  ASSERT_EQ(page.appraiseList.size(), 1u);
  EXPECT_EQ(page.appraiseList[0].parentName, u"林妈妈");
  EXPECT_DOUBLE_EQ(page.appraiseList[0].score, 4.5);
  EXPECT_EQ(page.appraiseList[0].gmtAppraise, 1700000000);

  // The list is a text here, which gives an empty list while the counts beside it are still taken.
  const BaseEvaluationInfo no_list =
      ReadAppraiseList(HomepageReply(R"({"all": 3, "bad": 1, "appraiseList": "none"})"));
  EXPECT_EQ(no_list.all, 3);
  EXPECT_EQ(no_list.bad, 1);
  EXPECT_TRUE(no_list.appraiseList.empty());
}

// The outer code belongs to the ApiResult, the inner one to the "code" member of its data. A URL
// next to either non-zero code is ignored, so an empty string is the one sign of failure a caller
// gets.
TEST(TeacherHomepageReplies, FramePictureOnlyWhenBothCodesAreZero) {
  const struct {
    const char* name;
    ApiResult result;
    std::string url;
  } rows[] = {
      {"good", HomepageReply(R"({"code": 0, "url": "https://cdn.test/f.jpg"})"),
       "https://cdn.test/f.jpg"},
      {"inner code", HomepageReply(R"({"code": 1, "url": "https://cdn.test/f.jpg"})"), ""},
      {"outer code", RequestRecorder::Failure(5, HomepageJson(R"({"code": 0, "url": "u"})")), ""},
      {"no reply", RequestRecorder::Failure(-1), ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ReadVideoPic(row.result), row.url) << row.name;
  }
}

TEST(HomepageManager, FailureStillReachesTheReceiversWithAnEmptyRecord) {
  RequestRecorder recorder;
  HomepageManager* manager = HomepageManager::GetInstance();
  int code = 0;
  TeacherBasicInfo seen;
  // Starts non-empty, so the empty name at the end proves that the slot overwrote it with a blank
  // record.
  seen.name = u"x";
  const auto connection =
      QObject::connect(manager, &HomepageManager::SignalGetTeacherDetailInfoResult,
                       [&](int c, std::u16string, const TeacherBasicInfo& info) {
                         code = c;
                         seen = info;
                       });
  manager->GetTeacherDetailInfo("1001");
  // The signal has reached the lambda when this returns; unlike the appraisal tests below, no
  // waiting is needed.
  recorder.Answer(0, RequestRecorder::Failure(40001, HomepageJson(R"({"name": "王"})")));
  QObject::disconnect(connection);
  EXPECT_EQ(code, 40001);
  EXPECT_TRUE(seen.name.empty());
}

// Staleness is judged per teacher. Request 2 asks for teacher 1001 again and makes request 0
// outdated, while request 1 for teacher 2002 is untouched. Answered in the order 2, 0, 1, the
// replies with totals 1 and 3 come through and the one with 2 is dropped.
TEST(HomepageManager, AppraisalRepliesAreToldApartAndStaleOnesDropped) {
  RequestRecorder recorder;
  HomepageManager* manager = HomepageManager::GetInstance();
  std::vector<std::pair<std::string, int>> seen;
  const auto connection = QObject::connect(
      manager, &HomepageManager::SignalGetAppraiseListResult,
      [&](std::string teacher, int, std::u16string, const BaseEvaluationInfo& info) {
        seen.emplace_back(teacher, info.all);
      });
  manager->GetAppraiseList("1001", 2, 0, 10);  // 0: then a refresh asks page 1 again
  manager->GetAppraiseList("2002", 1, 0, 10);  // 1: another teacher, still wanted
  manager->GetAppraiseList("1001", 1, 0, 10);  // 2
  recorder.Answer(2, HomepageReply(R"({"all": 1})"));
  recorder.Answer(0, HomepageReply(R"({"all": 2})"));
  recorder.Answer(1, HomepageReply(R"({"all": 3})"));
  EXPECT_TRUE(WaitUntil([&] { return seen.size() >= 2; }));
  // One more round of events, so that a stale result still in the queue would show up in the list.
  QCoreApplication::processEvents();
  QObject::disconnect(connection);
  const std::vector<std::pair<std::string, int>> expected = {{"1001", 1}, {"2002", 3}};
  EXPECT_EQ(seen, expected);
}

// Appraisal results travel through the event queue, so a reply can be current when it arrives and
// outdated when it is delivered. The check therefore has to hold at delivery; testing at arrival
// alone would let the old page through after the refresh.
TEST(HomepageManager, PageAnsweredBeforeARefreshButQueuedIsDroppedToo) {
  RequestRecorder recorder;
  HomepageManager* manager = HomepageManager::GetInstance();
  int emitted = 0;
  const auto connection =
      QObject::connect(manager, &HomepageManager::SignalGetAppraiseListResult, [&] { ++emitted; });
  manager->GetAppraiseList("1001", 2, 0, 10);
  recorder.Answer(0, HomepageReply(R"({"appraiseList": [{}]})"));
  manager->GetAppraiseList("1001", 1, 0, 10);  // the refresh, before the GUI thread ran
  // Delivers what the first answer queued; nothing may be emitted, as the second request has
  // replaced the first.
  QCoreApplication::processEvents();
  EXPECT_EQ(emitted, 0);
  // An empty object is still a successful reply, so the refresh emits once.
  recorder.Answer(1, HomepageReply(R"({})"));
  EXPECT_TRUE(WaitUntil([&] { return emitted == 1; }));
  QObject::disconnect(connection);
}

}  // namespace
