#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/nbase/weak_callback.h"
#include "service/api_result.h"

// Knows the service's clock as an offset to the local one, asking the service
// once and again only when a caller forces it.
class ServerTimeManager : public nbase::SupportWeakCallback {
public:
  using TimeCallback = std::function<void(int64_t)>;

  static ServerTimeManager& GetInstance();

  void SetApiPath(std::string path);
  void ApiGetServerTime(const TimeCallback& callback);
  void SyncServerTime(bool force, const TimeCallback& callback);
  // 0 while no server time is known (a request is then sent).
  int64_t GetServerTime(const TimeCallback& callback);

  // Milliseconds since 1970 of the local clock; the system clock unless a
  // test sets another.
  void SetLocalClock(std::function<uint64_t()> nowMs);

  ServerTimeManager();
  ~ServerTimeManager() override = default;

private:
  void OnServerTime(const ApiResult& result, const TimeCallback& callback);
  int64_t LocalSeconds() const;

  mutable std::mutex lock_;
  std::string api_path_;
  std::function<uint64_t()> nowMs_;
  std::atomic<int64_t> offset_{0};
  std::atomic<int64_t> server_time_{0};
};
