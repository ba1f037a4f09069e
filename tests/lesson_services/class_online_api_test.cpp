/*
 * Checks the online-course and upload-token calls from both ends: a RequestRecorder catches what
 * each call sends, and the test then plays the service by answering the recorded request. The
 * request tests compare method, path and parameters, while the reply tests feed in success,
 * failure and malformed data and look at what reaches the callback or the Read functions. Reply
 * data counts only when the result is a success, and unreadable data falls back to zero, false or
 * empty text. A recorder has to exist before the call is sent, and one recorded request can be
 * answered several times, which takes a single call through several outcomes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "lesson/core/api/class_online_api.h"
#include "tests/support/request_recorder.h"
#include "service/api/upload_token_api.h"

namespace {

using Method = ApiRequest::Method;
namespace online_api = ClassOnlineApi;

// One row of the table below: send makes a single API call, and the fields after it are what the
// recorder must then hold. The name only labels a failed check, so that the output tells which row
// broke.
struct RequestCase {
  const char* name;
  std::function<void()> send;
  Method method;
  std::string path;
  ApiParams params;
};

// The rows cover edge values as well as plain ones: a negative and a zero id, empty channel names,
// the largest uint64_t in a path, and an id with leading zeros that must stay "0042".
TEST(ClassOnlineApiRequests, EachFunctionSendsItsMethodPathAndParameters) {
  const RequestCase cases[] = {
      {"start",
       [] { online_api::ApiStartOnlineCourse(11, 22, "data-1", "media-1", false, {}); },
       Method::kPost,
       "/v3/online-course/start",
       {{"parentId", "11"},
        {"launchFrom", "contact"},
        {"imId", "22"},
        {"channelId", "media-1"},
        {"dataChannelId", "data-1"},
        {"course_phase_type", "0"}}},
      {"start phase",
       [] { online_api::ApiStartOnlineCourse(-3, 0, "", "", true, {}); },
       Method::kPost,
       "/v3/online-course/start",
       {{"parentId", "-3"},
        {"launchFrom", "contact"},
        {"imId", "0"},
        {"channelId", ""},
        {"dataChannelId", ""},
        {"course_phase_type", "1"}}},
      {"check",
       [] { online_api::GetHeartCheck(123, {}); },
       Method::kGet,
       "/v3/online-course/check/123",
       {}},
      {"check max",
       [] { online_api::GetHeartCheck(std::numeric_limits<uint64_t>::max(), {}); },
       Method::kGet,
       "/v3/online-course/check/18446744073709551615",
       {}},
      {"end",
       [] { online_api::ApiEndOnlineCourse(9, {}); },
       Method::kPost,
       "/v3/online-course/end/9",
       {}},
      {"summary",
       [] { online_api::ApiAddCourseSummary(5, "a&b=c 好", {}); },
       Method::kPost,
       "/v3/online-course/add-summary/5",
       {{"courseSummary", "a&b=c 好"}}},
      {"price",
       [] { online_api::ApiChangePrice(77, "30.5", {}); },
       Method::kPut,
       "/v3/relation/change-price/77",
       {{"price", "30.5"}}},
      {"balance",
       [] { online_api::ApiGetStudentBalance(2001, {}); },
       Method::kGet,
       "/account/student-balance/2001",
       {}},
      {"phone upload",
       [] { online_api::ApiGetPhoneUploadUrl(900, {}); },
       Method::kGet,
       "/weixin/getUploadUrl",
       {{"imId", "900"}}},
      {"error books",
       [] { online_api::PostUpdateErrorBooks("55", "https://a/1,https://a/2"); },
       Method::kPost,
       "/errorBook/update/error_url",
       {{"parent_id", "55"}, {"error_urls", "https://a/1,https://a/2"}}},
      {"end im",
       [] { online_api::ApiEndIm(8001, {}); },
       Method::kPost,
       "/v3/common/end-im/8001",
       {}},
      {"active im",
       [] { online_api::ApiActiveIm("0042", {}); },
       Method::kPost,
       "/v3/common/active-im/0042",
       {}},
      {"token",
       [] { ApiGetUploadToken("note_1.png", {}); },
       Method::kPost,
       "/file-upload/token",
       {{"filename", "note_1.png"}, {"type", "course-note"}}},
      {"token elsewhere",
       [] { ApiGetUploadTokenAt("/x/token", "pic", {}); },
       Method::kPost,
       "/x/token",
       {{"filename", "pic"}, {"type", "course-note"}}},
  };
  for (const RequestCase& c : cases) {
    // A fresh recorder for each row keeps the count at one, so a call that sends nothing or sends
    // twice fails in its own row.
    RequestRecorder recorder;
    c.send();
    ASSERT_EQ(recorder.Count(), 1u) << c.name;
    const ApiRequest request = recorder.Last().request;
    EXPECT_EQ(request.method, c.method) << c.name;
    EXPECT_EQ(request.path, c.path) << c.name;
    EXPECT_EQ(request.params, c.params) << c.name;
    // The summary text contains & and =, yet it is expected unescaped in params with urlEncode
    // off, like the other rows.
    EXPECT_FALSE(request.urlEncode) << c.name;
    EXPECT_TRUE(request.repeatedKey.empty()) << c.name;
    // An empty callback drops the result.
    recorder.AnswerLast(RequestRecorder::Success(Json::Value(Json::objectValue)));
  }
}

// Builds reply data with all ten fields in mixed JSON types. Numbers come as numbers or as text,
// and flags as true, 1 and "true"; the reader must accept each form, so relBalance "8.25" becomes
// 8.25 and autoEnd 1 becomes true.
Json::Value FullCheck() {
  Json::Value data(Json::objectValue);
  data["balance"] = 12.5;
  data["relBalance"] = "8.25";
  data["cost"] = 3;
  data["price"] = 30.0;
  data["currentTime"] = Json::Int64(1700000000123);
  data["beginTime"] = "1700000000000";
  data["remainTime"] = 45;
  data["alert"] = true;
  data["autoEnd"] = 1;
  data["needSyncPic"] = "true";
  return data;
}

// One call is answered three times: a success, failure 207 with the same full data, and failure -1
// without data. The callback runs each time with the result's code, but the two failures must
// leave the check at its defaults even where data is present.
TEST(ClassOnlineApiReplies, CheckReadsAllTenFieldsOnlyOnSuccess) {
  RequestRecorder recorder;
  std::vector<HeartDataCheck> checks;
  std::vector<int> codes;
  online_api::GetHeartCheck(1, [&](int code, std::u16string, HeartDataCheck check) {
    codes.push_back(code);
    checks.push_back(check);
  });
  recorder.AnswerLast(RequestRecorder::Success(FullCheck()));
  recorder.AnswerLast(RequestRecorder::Failure(207, FullCheck()));
  recorder.AnswerLast(RequestRecorder::Failure(-1));
  ASSERT_EQ(checks.size(), 3u);
  const HeartDataCheck& full = checks[0];
  EXPECT_DOUBLE_EQ(full.balance, 12.5);
  EXPECT_DOUBLE_EQ(full.relBalance, 8.25);
  EXPECT_DOUBLE_EQ(full.cost, 3);
  EXPECT_DOUBLE_EQ(full.price, 30);
  EXPECT_EQ(full.currentTime, 1700000000123);
  EXPECT_EQ(full.beginTime, 1700000000000);
  EXPECT_EQ(full.remainTime, 45);
  EXPECT_TRUE(full.alert);
  EXPECT_TRUE(full.autoEnd);
  EXPECT_TRUE(full.needSyncPic);
  EXPECT_EQ(codes, (std::vector<int>{0, 207, -1}));
  // Index 0 is the success, so the loop starts at 1. A double, a 64-bit integer and a flag are
  // sampled from each failed check.
  for (size_t i = 1; i < checks.size(); ++i) {
    EXPECT_DOUBLE_EQ(checks[i].balance, 0);
    EXPECT_EQ(checks[i].currentTime, 0);
    EXPECT_FALSE(checks[i].autoEnd);
  }
}

// All five replies are successes, so only the shape of the data can cause the defaults. The first
// four are not objects at all, and the last is an object whose fields hold unusable values.
TEST(ClassOnlineApiReplies, BadDataGivesDefaultsNeverACrash) {
  Json::Value wrong(Json::objectValue);
  wrong["balance"] = "lots";
  wrong["price"] = Json::Value(Json::arrayValue);
  // A valid double, but far above the int64_t limit of about 9.2e18. It has to be read as 0,
  // because converting such a value to an integer is undefined in C++.
  wrong["currentTime"] = 1e300;
  wrong["alert"] = "maybe";
  wrong["autoEnd"] = Json::Value(Json::objectValue);
  const Json::Value datas[] = {Json::Value(), Json::Value(Json::arrayValue), Json::Value("text"),
                               Json::Value(7), wrong};
  for (const Json::Value& data : datas) {
    const HeartDataCheck check = online_api::ReadHeartCheck(RequestRecorder::Success(data));
    EXPECT_DOUBLE_EQ(check.balance, 0);
    EXPECT_DOUBLE_EQ(check.price, 0);
    EXPECT_EQ(check.currentTime, 0);
    EXPECT_FALSE(check.alert);
    EXPECT_FALSE(check.autoEnd);
    // The object in the list has neither courseId nor beginTime, so this also covers missing keys.
    const online_api::StartResult start =
        online_api::ReadStartResult(RequestRecorder::Success(data));
    EXPECT_EQ(start.courseId, 0);
    EXPECT_EQ(start.beginTime, 0);
  }
}

// The reader is given all ten fields and must take just two. The data has price 30 and needSyncPic
// "true", and both still have to come back as defaults.
TEST(ClassOnlineApiReplies, BalanceFillsOnlyItsTwoFields) {
  const HeartDataCheck balance =
      online_api::ReadStudentBalance(RequestRecorder::Success(FullCheck()));
  EXPECT_DOUBLE_EQ(balance.balance, 12.5);
  EXPECT_DOUBLE_EQ(balance.relBalance, 8.25);
  EXPECT_DOUBLE_EQ(balance.price, 0);
  EXPECT_EQ(balance.currentTime, 0);
  EXPECT_FALSE(balance.needSyncPic);
}

TEST(ClassOnlineApiReplies, StartHandsItsIdsOnlyOnSuccess) {
  RequestRecorder recorder;
  std::vector<std::pair<int64_t, int64_t>> seen;
  online_api::ApiStartOnlineCourse(1, 2, "d", "m", false,
                                   [&](int, std::u16string, int64_t course_id, int64_t begin) {
                                     seen.emplace_back(course_id, begin);
                                   });
  Json::Value data(Json::objectValue);
  // This is 2^53 + 1, the first whole number a double cannot hold. A reader that went through a
  // double would return 9007199254740992, so the check proves that the text is parsed as an
  // integer.
  data["courseId"] = "9007199254740993";
  data["beginTime"] = 1700000000;
  recorder.AnswerLast(RequestRecorder::Success(data));
  recorder.AnswerLast(RequestRecorder::Failure(500, data));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(int64_t{9007199254740993}, int64_t{1700000000}));
  EXPECT_EQ(seen[1], std::make_pair(int64_t{0}, int64_t{0}));
}

// The price given to the callback is the caller's own text and not reply data, so it arrives on
// failure too. Staying text, "12.0" keeps the trailing zero that a number would lose.
TEST(ClassOnlineApiReplies, PriceTextComesBackAsSentAndMessagesAsUtf16) {
  RequestRecorder recorder;
  std::vector<std::pair<int, std::string>> seen;
  std::u16string message;
  online_api::ApiChangePrice(3, "12.0", [&](int code, std::u16string text, std::string price) {
    seen.emplace_back(code, price);
    message = text;
  });
  recorder.AnswerLast(RequestRecorder::Success(Json::Value()));
  ApiResult failure = RequestRecorder::Failure(400);
  // The result carries UTF-8 and the callback receives UTF-16. As message is overwritten by each
  // answer, the last check concerns this failure.
  failure.msg = "价格错误";
  recorder.AnswerLast(failure);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(0, std::string("12.0")));
  EXPECT_EQ(seen[1], std::make_pair(400, std::string("12.0")));
  EXPECT_EQ(message, u"价格错误");
}

// Here the data itself is the text, not an object with a field. A failure gives empty text even
// when its data holds an address.
TEST(ClassOnlineApiReplies, PhoneUploadAddressIsTheDataTextOrEmpty) {
  EXPECT_EQ(online_api::ReadPhoneUploadUrl(RequestRecorder::Success("https://m.test/up?im=9")),
            "https://m.test/up?im=9");
  EXPECT_EQ(online_api::ReadPhoneUploadUrl(RequestRecorder::Failure(1, "https://m.test/")), "");
  EXPECT_EQ(online_api::ReadPhoneUploadUrl(RequestRecorder::Success(Json::Value(Json::arrayValue))),
            "");
}

// The id becomes part of the path, so text such as "1/../x" must not get that far. A refused id
// sends no request, and the callback gets -1 straight away without any answer. The last id is made
// of Arabic-Indic digits, which are digits in Unicode but not ASCII 0 to 9.
TEST(ClassOnlineApiRequests, ActiveImTakesDecimalDigitsOnly) {
  for (const char* id : {"", "-1", "12a", " 1", "1/../x", "١٢"}) {
    RequestRecorder recorder;
    // Starts at 0, so a -1 below can only mean that the callback ran.
    int code = 0;
    online_api::ApiActiveIm(id, [&](int answer, std::u16string) { code = answer; });
    EXPECT_EQ(recorder.Count(), 0u) << id;
    EXPECT_EQ(code, -1) << id;
  }
}

// The two texts are handed over as a pair or not at all. In the third answer the token is readable
// but baseUrl is an object, and both come back empty.
TEST(UploadTokenApi, TokenAndBaseAddressOnlyFromASuccessfulReply) {
  RequestRecorder recorder;
  std::vector<std::pair<std::string, std::string>> seen;
  ApiGetUploadToken("n", [&](int, std::u16string, std::string base, std::string token) {
    seen.emplace_back(base, token);
  });
  Json::Value data(Json::objectValue);
  data["baseUrl"] = "https://cdn.test/";
  data["token"] = "secret-token";
  recorder.AnswerLast(RequestRecorder::Success(data));
  recorder.AnswerLast(RequestRecorder::Failure(3, data));
  Json::Value wrong(Json::objectValue);
  wrong["baseUrl"] = Json::Value(Json::objectValue);
  wrong["token"] = "t";
  recorder.AnswerLast(RequestRecorder::Success(wrong));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("https://cdn.test/"), std::string("secret-token")));
  EXPECT_EQ(seen[1], std::make_pair(std::string(), std::string()));
  EXPECT_EQ(seen[2], std::make_pair(std::string(), std::string()));
}

}  // namespace
