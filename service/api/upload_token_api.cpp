/*
 * Asks the service by POST for an upload address and token, and passes both to the callback with
 * the reply's code and message.
 */
#include "service/api/upload_token_api.h"

#include "foundation/string_util.h"
#include "service/api_request.h"
#include "service/api_result.h"

void ApiGetUploadToken(const std::string& file_name, UploadTokenCallback callback) {
  ApiGetUploadTokenAt(kUploadTokenPath, file_name, std::move(callback));
}

void ApiGetUploadTokenAt(const std::string& path, const std::string& file_name,
                         UploadTokenCallback callback) {
  ApiRequest request;
  request.method = ApiRequest::Method::kPost;
  request.path = path;
  request.params = {{"filename", file_name}, {"type", "course-note"}};
  // The request goes out even without a callback; only its result is dropped.
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (!callback) {
      return;
    }
    UploadToken token = ReadUploadToken(result);
    callback(result.code, UTF8ToUTF16(result.GetMsg()), std::move(token.baseUrl),
             std::move(token.token));
  });
}

UploadToken ReadUploadToken(const ApiResult& result) {
  UploadToken token;
  const Json::Value data = result.GetData();
  if (!result.IsSuccess() || !data.isObject()) {
    return token;
  }
  // Both texts or neither: if baseUrl converts and token does not, a fresh UploadToken is
  // returned, since the first is already filled.
  if (!JsonToText(data["baseUrl"], token.baseUrl) || !JsonToText(data["token"], token.token)) {
    return UploadToken();
  }
  return token;
}
