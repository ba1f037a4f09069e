#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/records/heart_data_check.h"

class ApiResult;

// The one-to-one lesson's service requests. Each returns at once; its callback
// runs on the UI-helper thread, with default values unless the request
// succeeded. An empty callback drops the result.
namespace ClassOnlineApi {

using CodeMsgCallback = std::function<void(int code, std::u16string message)>;
using StartCallback =
    std::function<void(int code, std::u16string message, int64_t course_id, int64_t begin_time)>;
using HeartCheckCallback =
    std::function<void(int code, std::u16string message, HeartDataCheck check)>;
using UploadUrlCallback =
    std::function<void(int code, std::u16string message, std::string address)>;
using PriceCallback = std::function<void(int code, std::u16string message, std::string price)>;

struct StartResult {
  int64_t courseId = 0;
  int64_t beginTime = 0;
};

void ApiStartOnlineCourse(int64_t parent_id, int64_t im_id, const std::string& data_channel_id,
                          const std::string& media_channel_id, bool phase, StartCallback callback);
void GetHeartCheck(uint64_t course_id, HeartCheckCallback callback);
// The two ends (ApiEndOnlineCourse, ApiEndIm) give the callback the first answer; an end
// that got none from the service is sent again a few times in the background, minutes apart
// at the most.
void ApiEndOnlineCourse(uint64_t course_id, CodeMsgCallback callback);
void ApiAddCourseSummary(uint64_t course_id, const std::string& summary, CodeMsgCallback callback);
// Hands back the price text it sent, on failure too.
void ApiChangePrice(int64_t relation_id, const std::string& price, PriceCallback callback);
// Only the balance and the relative balance are filled.
void ApiGetStudentBalance(int64_t student_id, HeartCheckCallback callback);
void ApiGetPhoneUploadUrl(int64_t im_id, UploadUrlCallback callback);
// Nobody waits for the answer; its outcome is logged.
void PostUpdateErrorBooks(const std::string& parent_id, const std::string& error_urls);
void ApiEndIm(uint64_t im_id, CodeMsgCallback callback);
// An id that is not all decimal digits is refused: the callback gets -1 and
// nothing is sent.
void ApiActiveIm(const std::string& im_id, CodeMsgCallback callback);

// The reply readers.
StartResult ReadStartResult(const ApiResult& result);
HeartDataCheck ReadHeartCheck(const ApiResult& result);
HeartDataCheck ReadStudentBalance(const ApiResult& result);
std::string ReadPhoneUploadUrl(const ApiResult& result);

}  // namespace ClassOnlineApi
