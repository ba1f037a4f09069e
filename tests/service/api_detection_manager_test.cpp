#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/app_config.h"
#include "service/api_detection_manager.h"

namespace {

constexpr char kDefault[] = "https://api.example.test";
constexpr char kCdn[] = "https://api-cdn.example.test";

// Each probe advances a fake clock by the next scripted duration.
class DetectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppConfig::SetApiHost(kDefault);
        for (const char* name : {"API_PPT_HOST", "BURIALPOINT_HOST", "API_SERVER_CONFIG", "API_DOWNLOAD_SOCKET"}) {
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
        ApiDetectionConfig target;
        target.host = kDefault;
        target.name = "api";
        target.alternates = {{"api_dcdn", kCdn}};
        target.path = "/health";
        // Stored without scheduling: the cycles are run by hand here.
        manager_.SetTarget(target, [this](const std::string& report) { reports_.push_back(report); });
        ApiDetectionManager::SetReportPending();
    }

    ApiDetectionManager manager_;
    std::deque<int> durations_;
    std::vector<std::string> probed_;
    std::vector<std::string> reports_;
    uint64_t now_ = 1000000;
};

TEST_F(DetectionTest, FastDefaultIsKeptAndReportedOnce)
{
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

TEST_F(DetectionTest, SlowDefaultSwitchesToFasterAlternate)
{
    durations_ = {500, 500, 500, 500, 100, 100, 100, 100};
    manager_.RunDetection();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], R"({"api":"500ms","api_dcdn":"100ms","select_channel":"api_dcdn"})");
    EXPECT_EQ(AppConfig::GetApiHost(), kCdn);
    EXPECT_EQ(AppConfig::GetHost("BURIALPOINT_HOST"), kCdn);
    EXPECT_EQ(AppConfig::GetHost("API_SERVER_CONFIG"), kCdn);
    EXPECT_EQ(AppConfig::GetHost("API_WEB_SOCKET"), "wss://api-cdn.example.test");
    EXPECT_EQ(AppConfig::GetHost("API_WEB_HOST"), "https://www.example.test");
    EXPECT_EQ(AppConfig::GetHost("API_GEETEST_HOST"), "https://www.example.test");

    // Fast again: back to the default, and the switch is reported.
    durations_ = {10, 10, 10, 10};
    manager_.RunDetection();
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(AppConfig::GetApiHost(), kDefault);
}

TEST_F(DetectionTest, TieKeepsTheDefault)
{
    durations_ = {500, 500, 500, 500, 500, 500, 500, 500};
    manager_.RunDetection();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], R"({"api":"500ms","api_dcdn":"500ms","select_channel":"api"})");
    EXPECT_EQ(AppConfig::GetApiHost(), kDefault);
    durations_ = {500, 500, 500, 500, 500, 500, 500, 500};
    manager_.RunDetection();
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(DetectionTest, SumOfExactly2000IsSlow)
{
    durations_ = {500, 500, 500, 500, 600, 600, 600, 600};
    manager_.RunDetection();
    EXPECT_EQ(probed_.size(), 8u);
    EXPECT_EQ(AppConfig::GetApiHost(), kDefault);
}

}  // namespace
