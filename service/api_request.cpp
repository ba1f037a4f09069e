/*
 * Turns a request description into the matching ApiCaller call, unless a replacement sender has
 * been set. SendApiRequest looks up the sender first and falls back to SendThroughService, which
 * picks the call by method and, for GET and POST, by whether repeated keys are present.
 */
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

bool HasRepeated(const ApiRequest& request) {
  return !request.repeatedKey.empty() || !request.moreRepeated.empty();
}

RepeatedParams AllRepeated(const ApiRequest& request) {
  RepeatedParams repeated;
  if (!request.repeatedKey.empty()) {
    repeated.emplace_back(request.repeatedKey, request.repeatedValues);
  }
  repeated.insert(repeated.end(), request.moreRepeated.begin(), request.moreRepeated.end());
  return repeated;
}

void SendThroughService(const ApiRequest& request, const ApiResultCallback& callback) {
  // ApiCaller takes the parameters by mutable reference, so it works on a copy and the caller's
  // request stays as it was.
  ApiParams params = request.params;
  ApiCaller caller;
  switch (request.method) {
    case ApiRequest::Method::kGet:
      if (!HasRepeated(request)) {
        caller.AsyncGet(request.path, params, callback, request.urlEncode);
      } else {
        caller.AsyncGetRepeated(request.path, params, AllRepeated(request), callback);
      }
      break;
    case ApiRequest::Method::kPut:
      caller.AsyncPut(request.path, params, callback, request.urlEncode, request.formHeader);
      break;
    case ApiRequest::Method::kDelete:
      caller.AsyncDelete(request.path, params, callback, request.urlEncode, request.formHeader);
      break;
    case ApiRequest::Method::kPost:
      if (!HasRepeated(request)) {
        caller.AsyncPost(request.path, params, callback, request.urlEncode);
      } else {
        caller.AsyncPostRepeated(request.path, params, AllRepeated(request), callback);
      }
      break;
  }
}

}  // namespace

void SendApiRequest(const ApiRequest& request, const ApiResultCallback& callback) {
  ApiRequestSender sender;
  {
    // The sender is copied under the lock and called after its release; the mutex is not
    // recursive, so a sender that sends or replaces the sender itself would otherwise deadlock.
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
