#include "service/api_request.h"

#include <mutex>

namespace {

std::mutex& SenderLock() {
  static std::mutex lock;
  return lock;
}

ApiRequestSender& Sender() {
  static ApiRequestSender sender;
  return sender;
}

void SendThroughService(const ApiRequest& request, const ApiResultCallback& callback) {
  ApiParams params = request.params;
  ApiCaller caller;
  switch (request.method) {
    case ApiRequest::Method::kGet:
      caller.AsyncGet(request.path, params, callback, request.urlEncode);
      break;
    case ApiRequest::Method::kPut:
      caller.AsyncPut(request.path, params, callback, request.urlEncode, request.formHeader);
      break;
    case ApiRequest::Method::kDelete:
      caller.AsyncDelete(request.path, params, callback, request.urlEncode, request.formHeader);
      break;
    case ApiRequest::Method::kPost:
      if (request.repeatedKey.empty() && request.moreRepeated.empty()) {
        caller.AsyncPost(request.path, params, callback, request.urlEncode);
      } else {
        RepeatedParams repeated;
        if (!request.repeatedKey.empty()) {
          repeated.emplace_back(request.repeatedKey, request.repeatedValues);
        }
        repeated.insert(repeated.end(), request.moreRepeated.begin(), request.moreRepeated.end());
        caller.AsyncPostRepeated(request.path, params, repeated, callback);
      }
      break;
  }
}

}  // namespace

void SendApiRequest(const ApiRequest& request, const ApiResultCallback& callback) {
  ApiRequestSender sender;
  {
    std::lock_guard<std::mutex> hold(SenderLock());
    sender = Sender();
  }
  if (sender) {
    sender(request, callback);
    return;
  }
  SendThroughService(request, callback);
}

void SetApiRequestSender(ApiRequestSender sender) {
  std::lock_guard<std::mutex> hold(SenderLock());
  Sender() = std::move(sender);
}
