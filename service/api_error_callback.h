#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/nbase/weak_callback.h"
#include "service/api_result.h"

// Process-wide registry of handlers by API result code. Every asynchronous
// result is dispatched here on the UI-helper thread after its own callback ran.
class ApiErrorCallback : public nbase::SupportWeakCallback {
public:
  using Handler = std::function<void(const ApiResult&)>;

  static ApiErrorCallback& GetInstance();

  // Returns the closure that removes this one handler; it does nothing once
  // the registry is gone or the handler was already removed.
  std::function<void()> AddHandler(int code, const Handler& handler);
  // Runs the handlers of the result's code, outside the registry's lock so a
  // handler may add or remove handlers itself.
  void Dispatch(ApiResult result);

  ApiErrorCallback() = default;
  ~ApiErrorCallback() override = default;

private:
  void RemoveHandler(int code, uint64_t id);

  std::mutex lock_;
  uint64_t next_id_ = 0;
  std::map<int, std::map<uint64_t, std::shared_ptr<Handler>>> handlers_;
};
