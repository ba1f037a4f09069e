/*
 * Sends a student's remark name to the service and reports the outcome to the callback, logging a
 * refusal as well.
 */
#include "my_student/api/api_remark_name.h"

#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "my_student/api/api_my_student.h"
#include "my_student/api/student_request.h"
#include "service/api_request.h"
#include "service/api_result.h"

void ApiSetRemarkName(const std::string& student_id, const std::u16string& remark_name,
                      RemarkNameCallback callback) {
  // The id is appended to the path as it stands, so it must be a plain number.
  if (!IsDecimalId(student_id)) {
    if (callback) {
      callback(-1, u"");
    }
    return;
  }
  const ApiRequest request =
      MakeStudentRequest(ApiRequest::Method::kPost,
                         "/v3/relation/p/remark-student-name/" + student_id,
                         {{"remarkName", UTF16ToUTF8(remark_name)}});
  SendApiRequest(request, [callback](const ApiResult& result) {
    // Converted once, so the log line and the callback carry the same text.
    const std::u16string msg = StudentReplyMsg(result);
    if (result.code != 0) {
      LOG_LINE(LV_ERR, kRemarkNameFailedLog).AppendInt64(result.code).Append(msg);
    }
    if (callback) {
      callback(result.code, msg);
    }
  });
}
