/*
 * Builds the one-to-one lesson's requests and turns the replies into plain values for the
 * callbacks. A public function fills an ApiRequest through Request and hands it to SendApiRequest,
 * or to SendEnd for the two ends. When the answer comes, a Read function takes the values out of
 * the reply, and the callback gets them with the code and the message in UTF-16. Nothing is kept
 * between calls: what an answer needs travels in the captures of its lambda.
 */
#include "lesson/core/api/class_online_api.h"

#include <algorithm>

#include "foundation/class_online_log_line.h"
#include "foundation/log_levels.h"
#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api/resent_request.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace ClassOnlineApi {

namespace {

using namespace ReplyMembers;

ApiRequest Request(ApiRequest::Method method, std::string path, ApiParams params = {}) {
  ApiRequest request;
  request.method = method;
  request.path = std::move(path);
  request.params = std::move(params);
  return request;
}

// For requests of which only the code and the message matter. The callback is copied into the
// lambda because the answer comes after this function has returned.
void SendCodeMsg(const ApiRequest& request, CodeMsgCallback callback) {
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()));
    }
  });
}

// The reader is passed in, so that requests sharing this callback type can fill different parts of
// HeartDataCheck. It runs only when there is a callback to take the result.
void SendHeartCheck(const ApiRequest& request, HeartDataCheck (*read)(const ApiResult&),
                    HeartCheckCallback callback) {
  SendApiRequest(request, [read, callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), read(result));
    }
  });
}

// A lesson's or call's end that never reached the service is sent again, or it stays open
// there; the callback has the first answer.
void SendEnd(const ApiRequest& request, CodeMsgCallback callback) {
  SendApiRequestResentUntilAnswered(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()));
    }
  });
}

// Guards ApiActiveIm, whose id is text joined straight into the request path: a '/' or '?' in it
// would change the address asked for. Empty text needs its own test, as all_of is true for an
// empty range. "007" passes, "-7" and "7 " do not; the length is not limited.
bool IsDecimalDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void ApiStartOnlineCourse(int64_t parent_id, int64_t im_id, const std::string& data_channel_id,
                          const std::string& media_channel_id, bool phase, StartCallback callback) {
  const ApiRequest request = Request(ApiRequest::Method::kPost, "/v3/online-course/start",
                                     {{"parentId", std::to_string(parent_id)},
                                      {"launchFrom", "contact"},
                                      {"imId", std::to_string(im_id)},
                                      {"channelId", media_channel_id},
                                      {"dataChannelId", data_channel_id},
                                      {"course_phase_type", phase ? "1" : "0"}});
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      // Both values come from one reading of the reply. After a failure they are 0, so the
      // receiver has to look at the code before it uses the course id.
      const StartResult start = ReadStartResult(result);
      callback(result.code, UTF8ToUTF16(result.GetMsg()), start.courseId, start.beginTime);
    }
  });
}

void GetHeartCheck(uint64_t course_id, HeartCheckCallback callback) {
  const ApiRequest request =
      Request(ApiRequest::Method::kGet, "/v3/online-course/check/" + std::to_string(course_id));
  SendApiRequest(request, [callback](const ApiResult& result) {
    // Logged before the callback is tested, so the reply is on record even when nobody takes the
    // result. This extra step is why the request does not go through SendHeartCheck.
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineApi::GetHeartCheck: {0}")
        .AppendText(ToCompactJson(result.GetData()));
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), ReadHeartCheck(result));
    }
  });
}

void ApiEndOnlineCourse(uint64_t course_id, CodeMsgCallback callback) {
  SendEnd(Request(ApiRequest::Method::kPost, "/v3/online-course/end/" + std::to_string(course_id)),
          std::move(callback));
}

void ApiAddCourseSummary(uint64_t course_id, const std::string& summary, CodeMsgCallback callback) {
  SendCodeMsg(Request(ApiRequest::Method::kPost,
                      "/v3/online-course/add-summary/" + std::to_string(course_id),
                      {{"courseSummary", summary}}),
              std::move(callback));
}

void ApiChangePrice(int64_t relation_id, const std::string& price, PriceCallback callback) {
  const ApiRequest request =
      Request(ApiRequest::Method::kPut, "/v3/relation/change-price/" + std::to_string(relation_id),
              {{"price", price}});
  // The price is captured by value: the parameter is a reference, and the caller's string may be
  // gone when the answer arrives. Getting the text back lets the receiver tell which of several
  // changes was answered.
  SendApiRequest(request, [price, callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), price);
    }
  });
}

void ApiGetStudentBalance(int64_t student_id, HeartCheckCallback callback) {
  SendHeartCheck(
      Request(ApiRequest::Method::kGet, "/account/student-balance/" + std::to_string(student_id)),
      &ReadStudentBalance, std::move(callback));
}

void ApiGetPhoneUploadUrl(int64_t im_id, UploadUrlCallback callback) {
  const ApiRequest request =
      Request(ApiRequest::Method::kGet, "/weixin/getUploadUrl", {{"imId", std::to_string(im_id)}});
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), ReadPhoneUploadUrl(result));
    }
  });
}

void PostUpdateErrorBooks(const std::string& parent_id, const std::string& error_urls) {
  const ApiRequest request = Request(ApiRequest::Method::kPost, "/errorBook/update/error_url",
                                     {{"parent_id", parent_id}, {"error_urls", error_urls}});
  SendApiRequest(request, [](const ApiResult& result) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"PostUpdateErrorBooks: code {0}, msg {1}")
        .AppendInt64(result.code)
        .AppendText(result.GetMsg());
  });
}

void ApiEndIm(uint64_t im_id, CodeMsgCallback callback) {
  SendEnd(Request(ApiRequest::Method::kPost, "/v3/common/end-im/" + std::to_string(im_id)),
          std::move(callback));
}

void ApiActiveIm(const std::string& im_id, CodeMsgCallback callback) {
  // Tested before the path is built. The log line gives only the length of the refused id, not its
  // text.
  if (!IsDecimalDigits(im_id)) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineApi::ApiActiveIm: refused an id of {0} characters")
        .AppendInt64(static_cast<int64_t>(im_id.size()));
    if (callback) {
      // A refusal runs the callback before ApiActiveIm returns, so the caller's state must be
      // ready for it at the time of the call.
      callback(-1, std::u16string());
    }
    return;
  }
  SendCodeMsg(Request(ApiRequest::Method::kPost, "/v3/common/active-im/" + im_id),
              std::move(callback));
}

StartResult ReadStartResult(const ApiResult& result) {
  const Json::Value data = SuccessData(result);
  return StartResult{Int64Of(data, "courseId"), Int64Of(data, "beginTime")};
}

// Reads through SuccessData, so figures in a failed reply are not taken over. A zero balance means
// something only together with a success code.
HeartDataCheck ReadHeartCheck(const ApiResult& result) {
  const Json::Value data = SuccessData(result);
  HeartDataCheck check;
  check.balance = DoubleOf(data, "balance");
  check.relBalance = DoubleOf(data, "relBalance");
  check.cost = DoubleOf(data, "cost");
  check.price = DoubleOf(data, "price");
  check.currentTime = Int64Of(data, "currentTime");
  check.beginTime = Int64Of(data, "beginTime");
  check.remainTime = Int64Of(data, "remainTime");
  check.alert = BoolOf(data, "alert");
  check.autoEnd = BoolOf(data, "autoEnd");
  check.needSyncPic = BoolOf(data, "needSyncPic");
  return check;
}

// The other members, such as price and remainTime, keep their defaults and say nothing about the
// student's lesson.
HeartDataCheck ReadStudentBalance(const ApiResult& result) {
  const Json::Value data = SuccessData(result);
  HeartDataCheck check;
  check.balance = DoubleOf(data, "balance");
  check.relBalance = DoubleOf(data, "relBalance");
  return check;
}

std::string ReadPhoneUploadUrl(const ApiResult& result) {
  std::string address;
  // Here the data is the address text itself, not an object with members, so success is tested
  // directly instead of through SuccessData. Both failures give a fresh empty string, whatever
  // JsonToText left in the local one.
  if (!result.IsSuccess() || !JsonToText(result.GetData(), address)) {
    return std::string();
  }
  return address;
}

}  // namespace ClassOnlineApi
