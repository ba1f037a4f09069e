/*
 * Estimates the service's time as the local clock plus an offset, both in whole seconds. A
 * successful reply sets the offset; later questions are answered from it without a request unless
 * the caller forces one. A server_time_ of 0 means that no time is known yet.
 */
#include "service/server_time_manager.h"

#include "foundation/log_line.h"
#include "foundation/sys_util.h"
#include "service/api_caller.h"

ServerTimeManager& ServerTimeManager::GetInstance() {
  static ServerTimeManager instance;
  return instance;
}

ServerTimeManager::ServerTimeManager() : nowMs_(&GetCurrentTimeMs) {}

void ServerTimeManager::SetApiPath(std::string path) {
  std::lock_guard<std::mutex> hold(lock_);
  api_path_ = std::move(path);
}

void ServerTimeManager::SetLocalClock(std::function<uint64_t()> nowMs) {
  std::lock_guard<std::mutex> hold(lock_);
  nowMs_ = std::move(nowMs);
}

// The clock function runs while lock_ is held, so it must not call SetLocalClock or anything else
// here that takes the lock.
int64_t ServerTimeManager::LocalSeconds() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int64_t>(nowMs_() / 1000);
}

void ServerTimeManager::ApiGetServerTime(const TimeCallback& callback) {
  std::string path;
  {
    std::lock_guard<std::mutex> hold(lock_);
    path = api_path_;
  }
  if (path.empty()) {
    return;
  }
  ApiParams params;
  ApiCaller().AsyncGet(path, params, ToWeakCallback([this, callback](const ApiResult& result) {
                         OnServerTime(result, callback);
                       }),
                       false);
}

void ServerTimeManager::OnServerTime(const ApiResult& result, const TimeCallback& callback) {
  int64_t now = 0;
  if (result.IsSuccess() && JsonToInt64(result.data, now)) {
    server_time_ = now;
    // With a reply of 1000 while the local clock shows 990, the offset is 10; at local 1050 the
    // estimate is 1060.
    offset_ = now - LocalSeconds();
    LOG_LINE(LV_INF, u"ServerTimeManager::ApiGetServerTime: server_time {0}").AppendInt64(now);
  } else {
    // A failed request falls back on the earlier offset. If no time was ever known, a failed call
    // hands 0 to the callback.
    if (server_time_ != 0) {
      now = LocalSeconds() + offset_;
      server_time_ = now;
    }
    LOG_LINE(LV_INF, u"ServerTimeManager::ApiGetServerTime LocalTime: {0}").AppendInt64(now);
  }
  if (callback) {
    callback(now);
  }
}

void ServerTimeManager::SyncServerTime(bool force, const TimeCallback& callback) {
  if (server_time_ != 0 && !force) {
    int64_t now = LocalSeconds() + offset_;
    server_time_ = now;
    if (callback) {
      callback(now);
    }
    return;
  }
  ApiGetServerTime(callback);
}

// The callback is used only when a request has to be sent; a known time is just returned.
int64_t ServerTimeManager::GetServerTime(const TimeCallback& callback) {
  if (server_time_ != 0) {
    int64_t now = LocalSeconds() + offset_;
    server_time_ = now;
    return now;
  }
  SyncServerTime(true, callback);
  return 0;
}
