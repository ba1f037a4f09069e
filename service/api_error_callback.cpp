/*
 * Wraps each handler in a filter on one result code, so Dispatch notifies the whole list and only
 * matching handlers run.
 */
#include "service/api_error_callback.h"

ApiErrorCallback& ApiErrorCallback::GetInstance() {
  static ApiErrorCallback instance;
  return instance;
}

ObserverRemover ApiErrorCallback::AddHandler(int code, const Handler& handler) {
  return handlers_.Add([code, handler](const ApiResult& result) {
    if (result.code == code) {
      handler(result);
    }
  });
}

void ApiErrorCallback::Dispatch(ApiResult result) { handlers_.Notify(result); }
