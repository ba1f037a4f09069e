#pragma once

#include <functional>

#include "foundation/observer_list.h"
#include "service/api_result.h"

// Process-wide registry of handlers by API result code. Every asynchronous
// result is dispatched here on the UI-helper thread after its own callback ran.
class ApiErrorCallback {
public:
  using Handler = std::function<void(const ApiResult&)>;

  static ApiErrorCallback& GetInstance();

  // Returns the closure that removes this one handler; it does nothing once
  // the registry is gone or the handler was already removed.
  ObserverRemover AddHandler(int code, const Handler& handler);
  // Runs the handlers of the result's code; a handler may add or remove
  // handlers itself.
  void Dispatch(ApiResult result);

private:
  ObserverList<Handler> handlers_;
};
