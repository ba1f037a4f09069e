#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <json/value.h>

#include "platform/nbase/weak_callback.h"

// The endpoint to measure and its alternates.
struct ApiDetectionConfig {
  std::string host;
  std::string name;
  std::map<std::string, std::string> alternates;
  std::string path;
};

// Measures the API endpoint at start-up and every minute on the API-ping thread,
// moves the hosts to a faster alternate when the default is slow, and hands a
// short JSON report of each decision that matters to a callback.
class ApiDetectionManager : public nbase::SupportWeakCallback {
public:
  using ReportCallback = std::function<void(const std::string&)>;
  using Probe = std::function<int(const std::string&)>;
  using ClockMs = std::function<uint64_t()>;

  static ApiDetectionManager& GetInstance();

  void Start(const ApiDetectionConfig& target, const ReportCallback& callback);
  void Stop();

  void RunDetection();
  int MeasureLatency(const std::string& url);
  int MeasureOnce(const std::string& url);
  void ApplyHost(const std::string& baseUrl, const Json::Value& report);

  // The probe and the clock it is timed with; libcurl and the system clock
  // unless a test sets others.
  void SetProbe(Probe probe, ClockMs clock);
  // Makes the next report be delivered whatever it decides, as after start.
  static void SetReportPending();
  // Stores the target and callback without probing or scheduling cycles.
  void SetTarget(const ApiDetectionConfig& target, const ReportCallback& callback);

  ApiDetectionManager();
  ~ApiDetectionManager() override = default;

private:
  ApiDetectionConfig Target();

  std::mutex lock_;
  ApiDetectionConfig target_;
  nbase::WeakCallbackFlag cycle_flag_;
  ReportCallback callback_;
  Probe probe_;
  ClockMs clock_;
};
