/*
 * Fetches or deletes one error book by id, each with a single request whose reply goes to the
 * callback. The item is parsed before the callback is tested, and on deletion only the code and
 * message are passed on.
 */
#include "courseware/api/error_book_api.h"

#include "courseware/api/courseware_replies.h"
#include "foundation/string_util.h"
#include "service/api_request.h"
#include "service/api_result.h"

void ApiFindErrorBook(int64_t id, FindErrorBookCallback callback) {
  ApiRequest request;
  request.path = "/errorBook/find-errorbook/" + Int64ToString(id);
  SendApiRequest(request, [callback](const ApiResult& result) {
    ErrorBookItem item = CoursewareReplies::ReadErrorBook(result);
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), std::move(item));
    }
  });
}

void ApiDeleteErrorBook(int64_t id, DeleteErrorBookCallback callback) {
  ApiRequest request;
  // Deletion is a POST whose path names the action; the lookup above keeps the default method of
  // ApiRequest.
  request.method = ApiRequest::Method::kPost;
  request.path = "/errorBook/del/" + Int64ToString(id);
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()));
    }
  });
}
