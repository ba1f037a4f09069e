/*
 * Builds the request value that the student calls send and turns a reply's UTF-8 message into the
 * UTF-16 text their callbacks take.
 */
#include "my_student/api/student_request.h"

#include "foundation/string_util.h"
#include "service/api_result.h"

ApiRequest MakeStudentRequest(ApiRequest::Method method, const std::string& path,
                              ApiParams params) {
  ApiRequest request;
  request.method = method;
  request.path = path;
  request.params = std::move(params);
  return request;
}

std::u16string StudentReplyMsg(const ApiResult& result) { return UTF8ToUTF16(result.GetMsg()); }
