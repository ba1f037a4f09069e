// Every reply of the lesson's services is read from whatever the service
// sends: the readers never throw or crash, amounts stay finite, lists and
// page numbers stay within their bounds; the same text read as a picture
// name gives a page number within its bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lesson/core/api/class_online_api.h"
#include "lesson/core/api/course_record_api.h"
#include "lesson/core/class_image_manager.h"
#include "service/api/upload_token_api.h"
#include "service/api_result.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void CheckAmounts(const BillInfo& record) {
  Check(std::isfinite(record.payAmount) && std::isfinite(record.teacherAmount) &&
        std::isfinite(record.dealCharge));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int index = ClassImageManager::ParsePictureIndex(text);
  Check(index >= 0 && index <= ClassImageManager::kMaxPictureIndex);
  ClassImageManager::IsRtspPicture(text);

  ApiResult result;
  ParseApiResult(text, result);
  const HeartDataCheck check = ClassOnlineApi::ReadHeartCheck(result);
  Check(std::isfinite(check.balance) && std::isfinite(check.relBalance) &&
        std::isfinite(check.cost) && std::isfinite(check.price));
  const HeartDataCheck balance = ClassOnlineApi::ReadStudentBalance(result);
  Check(balance.currentTime == 0 && balance.price == 0.0);
  ClassOnlineApi::ReadStartResult(result);
  ClassOnlineApi::ReadPhoneUploadUrl(result);
  const UploadToken token = ReadUploadToken(result);
  Check(result.IsSuccess() || (token.baseUrl.empty() && token.token.empty()));

  const std::vector<BillInfo> records = CourseRecordApi::ReadUnappraisedCourses(result);
  Check(records.size() <= CourseRecordApi::kMaxListedRecords);
  for (const BillInfo& record : records) {
    Check(!record.canAppraise);
    CheckAmounts(record);
  }
  const BillInfo detail = CourseRecordApi::ReadCourseDetail(result, 42);
  CheckAmounts(detail);
  Check(detail.courseId == (result.IsSuccess() ? 42 : 0));
  const CourseRecordApi::Suggestion suggestion = CourseRecordApi::ReadSuggestion(result);
  Check(result.code == 0 || (suggestion.code == 0 && suggestion.text.empty()));

  ClassImageManager::ReadStartPage(result);
  Check(ClassImageManager::ReadUploadedPictures(result).size() <=
        static_cast<size_t>(ClassImageManager::kMaxPictureIndex));
  return 0;
}
