#include "service/api_error_callback.h"

#include <vector>

ApiErrorCallback& ApiErrorCallback::GetInstance() {
  static ApiErrorCallback instance;
  return instance;
}

std::function<void()> ApiErrorCallback::AddHandler(int code, const Handler& handler) {
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A serial, unlike an address, is never given to a later handler, so an
    // old closure called again cannot remove a newer one.
    id = next_id_++;
    handlers_[code][id] = std::make_shared<Handler>(handler);
  }
  return ToWeakCallback([this, code, id]() { RemoveHandler(code, id); });
}

void ApiErrorCallback::RemoveHandler(int code, uint64_t id) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = handlers_.find(code);
  if (it != handlers_.end()) {
    it->second.erase(id);
  }
}

void ApiErrorCallback::Dispatch(ApiResult result) {
  std::vector<std::shared_ptr<Handler>> snapshot;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = handlers_.find(result.code);
    if (it == handlers_.end()) {
      return;
    }
    for (const auto& entry : it->second) {
      snapshot.push_back(entry.second);
    }
  }
  for (const auto& handler : snapshot) {
    (*handler)(result);
  }
}
