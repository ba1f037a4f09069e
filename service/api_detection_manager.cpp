/*
 * Times one configured endpoint and, only when it is slow, its alternates, then points the stored
 * hosts at the quickest. Start queues RunDetection on the ping thread at once and every minute;
 * each run copies the target under lock_, measures, and ends in ApplyHost, which changes the hosts
 * and delivers a pending report. A run does not change the target itself, so a later run returns
 * to the default host once that is quick again.
 */
#include "service/api_detection_manager.h"

#include <cstdio>

#include "foundation/app_config.h"
#include "foundation/log_line.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "service/api_result.h"
#include "service/https_client.h"

namespace {

constexpr TaskThreadId kDetectionThread = kThreadApiPing;
constexpr int64_t kCycleDelayUs = 60 * 1000 * 1000;
constexpr int kProbesPerEndpoint = 4;
// A limit on the sum of the four probes, so the default counts as slow from an average of 500 ms.
constexpr int kSlowSumMs = 2000;

std::atomic<bool> g_reportPending{true};

std::string AverageText(int sum) {
  char text[32];
  std::snprintf(text, sizeof(text), "%dms", sum / kProbesPerEndpoint);
  return text;
}

}  // namespace

ApiDetectionManager& ApiDetectionManager::GetInstance() {
  static ApiDetectionManager instance;
  return instance;
}

ApiDetectionManager::ApiDetectionManager()
    : probe_(&CHttpClient::ProbeUrl), clock_(&GetCurrentTimeMs) {}

void ApiDetectionManager::SetProbe(Probe probe, ClockMs clock) {
  std::lock_guard<std::mutex> hold(lock_);
  probe_ = std::move(probe);
  clock_ = std::move(clock);
}

void ApiDetectionManager::SetReportPending() { g_reportPending = true; }

ApiDetectionConfig ApiDetectionManager::Target() {
  std::lock_guard<std::mutex> hold(lock_);
  return target_;
}

void ApiDetectionManager::SetTarget(const ApiDetectionConfig& target,
                                    const ReportCallback& callback) {
  std::lock_guard<std::mutex> hold(lock_);
  target_ = target;
  callback_ = callback;
}

void ApiDetectionManager::Start(const ApiDetectionConfig& target, const ReportCallback& callback) {
  SetTarget(target, callback);
  MeasureOnce(target.host + target.path);
  // Cancelling first makes the earlier cycle's callback do nothing, so a second Start does not
  // leave two cycles running. The repeated task waits out its delay before it runs, hence the
  // extra post.
  cycle_flag_.Cancel();
  auto cycle = cycle_flag_.ToWeakCallback(StdClosure([this]() { RunDetection(); }));
  PostRepeatedTask(kDetectionThread, cycle, kCycleDelayUs);
  PostTask(kDetectionThread, cycle);
}

void ApiDetectionManager::Stop() { cycle_flag_.Cancel(); }

int ApiDetectionManager::MeasureOnce(const std::string& url) {
  Probe probe;
  ClockMs clock;
  {
    // Copies are taken so that the lock is free during the probe, which may take long.
    std::lock_guard<std::mutex> hold(lock_);
    probe = probe_;
    clock = clock_;
  }
  uint64_t begin = clock();
  probe(url);
  return static_cast<int>(clock() - begin);
}

int ApiDetectionManager::MeasureLatency(const std::string& url) {
  int sum = 0;
  for (int i = 0; i < kProbesPerEndpoint; ++i) {
    int elapsed = MeasureOnce(url);
    LOG_LINE(LV_DBG, u"{0}, get api time: {1}").AppendString(url).AppendInt64(elapsed);
    sum += elapsed;
  }
  return sum;
}

void ApiDetectionManager::RunDetection() {
  ApiDetectionConfig target = Target();
  Json::Value report(Json::objectValue);
  int sum = MeasureLatency(target.host + target.path);
  report[target.name] = AverageText(sum);
  if (sum < kSlowSumMs) {
    report["select_channel"] = target.name;
    ApplyHost(target.host, report);
    return;
  }
  std::string bestUrl = target.host;
  std::string bestName = target.name;
  int bestSum = sum;
  for (const auto& alternate : target.alternates) {
    int s = MeasureLatency(alternate.second + target.path);
    // The strict comparison lets the default win a tie, then the alternate whose name sorts first.
    // With sums 2400, 1600 and 1600 the first alternate is chosen, and the report shows 600ms,
    // 400ms and 400ms.
    if (s < bestSum) {
      bestUrl = alternate.second;
      bestName = alternate.first;
      bestSum = s;
    }
    report[alternate.first] = AverageText(s);
  }
  report["select_channel"] = bestName;
  ApplyHost(bestUrl, report);
}

void ApiDetectionManager::ApplyHost(const std::string& baseUrl, const Json::Value& report) {
  if (baseUrl != AppConfig::GetApiHost()) {
    const std::string socketUrl = AppConfig::ToSocketAddress(baseUrl);
    AppConfig::SetApiHost(baseUrl);
    LOG_LINE(LV_DBG, u"**********************************************");
    for (const auto& name : AppConfig::GetHostNames()) {
      if (name == "API_WEB_SOCKET") {
        AppConfig::SetHost(name, socketUrl);
      } else if (name != "API_WEB_HOST" && name != "API_GEETEST_HOST") {
        AppConfig::SetHost(name, baseUrl);
      }
      LOG_LINE(LV_DBG, u"key: {0}, val: {1}")
          .AppendString(name)
          .AppendString(AppConfig::GetHost(name));
    }
    g_reportPending = true;
  }
  // The callback runs outside the lock so that it may call SetTarget itself. It is tested before
  // the exchange, so a report stays pending while no callback is set.
  ReportCallback callback;
  {
    std::lock_guard<std::mutex> hold(lock_);
    callback = callback_;
  }
  if (callback && g_reportPending.exchange(false)) {
    callback(ToCompactJson(report));
  }
}
