/*
 * Runs host detection with scripted probe times and checks which API host is chosen, which other
 * hosts follow it and when a report is sent. A cycle probes the default host four times; if the
 * times add up to 2000 ms or more, the alternate gets four probes too and the faster one wins.
 * Probe and time source are injected and share now_, so a probe lasts as long as it moves that
 * clock. DetectionTest calls RunDetection directly, while ScheduledDetectionTest lets the manager
 * schedule cycles on a real thread under a test clock.
 */
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/app_config.h"
#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "platform/nbase/test_clock.h"
#include "service/api_detection_manager.h"
#include "tests/support/wait_until.h"

namespace {

constexpr char kDefault[] = "https://api.example.test";
constexpr char kCdn[] = "https://api-cdn.example.test";

// Each probe advances a fake clock by the next scripted duration.
class DetectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    AppConfig::SetApiHost(kDefault);
    // These entries share the default host and so follow a switch; the www entries below do not
    // match it and stay put.
    for (const char* name :
         {"API_PPT_HOST", "BURIALPOINT_HOST", "API_SERVER_CONFIG", "API_DOWNLOAD_SOCKET"}) {
      AppConfig::SetHost(name, kDefault);
    }
    AppConfig::SetHost("API_WEB_HOST", "https://www.example.test");
    AppConfig::SetHost("API_GEETEST_HOST", "https://www.example.test");
    AppConfig::SetHost("API_WEB_SOCKET", "ws://api.example.test");
    manager_.SetProbe(
        [this](const std::string& url) {
          probed_.push_back(url);
          now_ += durations_.empty() ? 0 : durations_.front();
          if (!durations_.empty()) {
            durations_.pop_front();
          }
          return 0;
        },
        [this]() { return now_; });
    // Stored without scheduling: the cycles are run by hand here.
    manager_.SetTarget(Target(), [this](const std::string& report) { reports_.push_back(report); });
    // The pending flag is static and an earlier test may have used it up. With it set, the first
    // cycle reports even if the default is kept.
    ApiDetectionManager::SetReportPending();
  }

  static ApiDetectionConfig Target() {
    ApiDetectionConfig target;
    target.host = kDefault;
    target.name = "api";
    target.alternates = {{"api_dcdn", kCdn}};
    target.path = "/health";
    return target;
  }

  ApiDetectionManager manager_;
  std::deque<int> durations_;
  std::vector<std::string> probed_;
  std::vector<std::string> reports_;
  uint64_t now_ = 1000000;
};

TEST_F(DetectionTest, FastDefaultIsKeptAndReportedOnce) {
  // The total of 460 ms is below 2000, so the alternate is not probed; the report gives the mean,
  // 460 / 4 = 115.
  durations_ = {100, 120, 110, 130};
  manager_.RunDetection();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0], R"({"api":"115ms","select_channel":"api"})");
  EXPECT_EQ(probed_, std::vector<std::string>(4, std::string(kDefault) + "/health"));
  EXPECT_EQ(AppConfig::GetApiHost(), kDefault);

  durations_ = {100, 100, 100, 100};
  manager_.RunDetection();
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(DetectionTest, SlowDefaultSwitchesToFasterAlternate) {
  durations_ = {500, 500, 500, 500, 100, 100, 100, 100};
  manager_.RunDetection();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0], R"({"api":"500ms","api_dcdn":"100ms","select_channel":"api_dcdn"})");
  EXPECT_EQ(AppConfig::GetApiHost(), kCdn);
  EXPECT_EQ(AppConfig::GetHost("BURIALPOINT_HOST"), kCdn);
  EXPECT_EQ(AppConfig::GetHost("API_SERVER_CONFIG"), kCdn);
  // The scheme follows the new host: https gives wss, although the entry began as ws.
  EXPECT_EQ(AppConfig::GetHost("API_WEB_SOCKET"), "wss://api-cdn.example.test");
  EXPECT_EQ(AppConfig::GetHost("API_WEB_HOST"), "https://www.example.test");
  EXPECT_EQ(AppConfig::GetHost("API_GEETEST_HOST"), "https://www.example.test");

  // Fast again: back to the default, and the switch is reported.
  durations_ = {10, 10, 10, 10};
  manager_.RunDetection();
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(AppConfig::GetApiHost(), kDefault);
}

TEST_F(DetectionTest, TieKeepsTheDefault) {
  durations_ = {500, 500, 500, 500, 500, 500, 500, 500};
  manager_.RunDetection();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0], R"({"api":"500ms","api_dcdn":"500ms","select_channel":"api"})");
  EXPECT_EQ(AppConfig::GetApiHost(), kDefault);
  durations_ = {500, 500, 500, 500, 500, 500, 500, 500};
  manager_.RunDetection();
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(DetectionTest, SumOfExactly2000IsSlow) {
  // 4 x 500 = 2000 already counts as slow. The host alone would not show it, since the alternate
  // at 600 loses, so the eight probes are checked as well.
  durations_ = {500, 500, 500, 500, 600, 600, 600, 600};
  manager_.RunDetection();
  EXPECT_EQ(probed_.size(), 8u);
  EXPECT_EQ(AppConfig::GetApiHost(), kDefault);
}

// The API-ping thread on a test clock, so that the minute between cycles passes at once.
class ScheduledDetectionTest : public DetectionTest {
protected:
  static constexpr int64_t kMinuteUs = 60 * 1000 * 1000;

  ScheduledDetectionTest() { nbase::SetClock(&clock_); }
  ~ScheduledDetectionTest() override {
    // The thread goes first, because its tasks use the test clock and the manager in the base
    // class.
    threads_.Stop();
    nbase::SetClock(nullptr);
  }

  // Waits until every task due on the API-ping thread has run. The loop runs one due
  // delayed task after each queued one, so two queued tasks are waited for.
  static bool Settle() {
    for (int i = 0; i < 2; ++i) {
      // Shared, because after a timeout the queued task may still run and set the promise.
      auto done = std::make_shared<std::promise<void>>();
      std::future<void> ran = done->get_future();
      if (!PostTask(kThreadApiPing, [done]() { done->set_value(); }) ||
          ran.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        return false;
      }
    }
    return true;
  }

  nbase::TestClock clock_;
  BaseThreadManager threads_;
};

TEST_F(ScheduledDetectionTest, CyclesRunEveryMinuteUntilStop) {
  std::atomic<int> probes{0};
  // Replaces the fixture's probe, whose containers have no lock, as probes now run on another
  // thread. A clock stuck at 0 makes the default look fast, so a cycle is four probes: 1 + 4 = 5,
  // then 9.
  manager_.SetProbe([&probes](const std::string&) { return ++probes; },
                    []() { return uint64_t{0}; });
  threads_.StartThreads(1 << kThreadApiPing);
  manager_.Start(Target(), [](const std::string&) {});
  // The start-up probe, then the first cycle at once.
  ASSERT_TRUE(WaitUntil([&probes]() { return probes == 5; }));
  clock_.Advance(kMinuteUs);
  ASSERT_TRUE(WaitUntil([&probes]() { return probes == 9; }));
  // Lets the cycle finish before Stop; a schedule still alive would add four probes for each
  // minute below.
  ASSERT_TRUE(Settle());

  manager_.Stop();
  for (int minute = 0; minute < 3; ++minute) {
    clock_.Advance(kMinuteUs);
    ASSERT_TRUE(Settle());
  }
  EXPECT_EQ(probes, 9);
}

}  // namespace
