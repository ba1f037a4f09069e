#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/nim/http_request.h"

// The library's one transfer thread over libcurl's multi interface.
class HttpEngine {
public:
  static HttpEngine& Instance();

  void Start();
  void Stop();
  void SetCaFile(const std::string& path);
  // At most this many seconds of a request's low-speed window (0: as asked).
  void SetLowSpeedTimeCap(long seconds);
  // At most this many milliseconds of the overall deadline of a request that has
  // one (0: as asked).
  void SetTimeoutCap(long milliseconds);
  // Takes the request; -1 when the thread is not running (completed at once).
  int Post(std::unique_ptr<HttpRequest> request);

private:
  HttpEngine() = default;
  void Run();
  void StartTransfers();
  void FinishTransfers();
  void* Configure(HttpRequest* request);
  long LowSpeedTime(const HttpRequest& request);
  long TimeoutMs(const HttpRequest& request);
  void Finish(void* easy, int curl_code);

  // Start and Stop one at a time: a Start waits until a Stop has joined the thread.
  std::mutex lifecycle_mutex_;
  std::mutex mutex_;
  std::deque<std::unique_ptr<HttpRequest>> incoming_;
  std::map<void*, std::unique_ptr<HttpRequest>> running_;
  std::thread thread_;
  void* multi_ = nullptr;
  bool stopping_ = false;
  int next_id_ = 1;
  std::string ca_file_;
  long low_speed_time_cap_ = 0;
  long timeout_cap_ms_ = 0;
};
