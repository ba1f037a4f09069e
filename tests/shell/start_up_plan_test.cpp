/*
 * Checks that StartUpPlan runs its steps in the order of the step enums and not in the order they
 * were set, that an empty step is logged and passed over, and that StartUpHook can join several
 * functions. The fixture's Record makes functions that append a name to calls_, and a log sink
 * collects lines in log_, so each test compares plain lists of text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log_common.h"
#include "foundation/observer_list.h"
#include "foundation/string_util.h"
#include "shell/startup/start_up_plan.h"

namespace {

// The neighbours start-up calls, each recording its name when called.
class StartUpPlanTest : public ::testing::Test {
protected:
  void SetUp() override {
    remove_sink_ = LogCommon::GetInstance().Impl().AddSink(
        [this](int, std::u16string line) { log_.push_back(UTF16ToUTF8(line)); });
  }
  // The sink captures this and the logger outlives the fixture, so it has to be removed before
  // log_ is destroyed.
  void TearDown() override { remove_sink_(); }

  // The name is captured by value but calls_ is reached through this, so a recorded function may
  // run only while the fixture exists.
  StartUpHook<>::Function Record(const std::string& name) {
    return [this, name] { calls_.push_back(name); };
  }

  // Looks for the text anywhere in a line, so whatever else the line holds does not matter.
  bool Logged(const std::string& text) const {
    for (const std::string& line : log_) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> calls_;
  std::vector<std::string> log_;
  ObserverRemover remove_sink_;
};

// Filled out of order, as each subsystem's start-up fills its own steps.
TEST_F(StartUpPlanTest, StepsRunInTheFixedOrderWhoeverFilledThemFirst) {
  // Listed in the expected running order; the same table fills the plan and gives the expected
  // result.
  const std::vector<std::pair<StartUpStep, std::string>> start_up = {
      {StartUpStep::kMetaTypes, "metatypes"},
      {StartUpStep::kAppFolder, "app folder"},
      {StartUpStep::kGlobalSettings, "global settings"},
      {StartUpStep::kBrowserDataCache, "browser data cache"},
      {StartUpStep::kTranslation, "translation"},
      {StartUpStep::kSplash, "splash"},
      {StartUpStep::kZegoBridge, "zego init"},
      {StartUpStep::kApiSettings, "api settings"},
      {StartUpStep::kAppConfig, "app config"},
      {StartUpStep::kUserIdentity, "user identity"},
      {StartUpStep::kBrowser, "browser"},
      {StartUpStep::kTaskThreads, "task threads"},
      {StartUpStep::kTransfers, "transfers"},
      {StartUpStep::kServerTime, "server time"},
      {StartUpStep::kApiHostCheck, "api host check"},
      {StartUpStep::kZegoAppInfo, "zego app info"},
      {StartUpStep::kImSdk, "im sdk"},
      {StartUpStep::kAgora, "agora"},
      {StartUpStep::kCrashDumps, "crash dumps"},
      {StartUpStep::kCallAndLessonManagers, "call and lesson managers"},
      {StartUpStep::kStyleSheets, "style sheets"},
      {StartUpStep::kShadowTemplates, "shadow templates"},
      {StartUpStep::kCoursewareStore, "courseware store"},
      {StartUpStep::kLogUpload, "log upload"},
      {StartUpStep::kImMessageFilter, "im message filter"},
      {StartUpStep::kHandOver, "hand-over"},
  };
  // Not simply start-up reversed: transfers come after task threads in both lists.
  const std::vector<std::pair<ShutDownStep, std::string>> shut_down = {
      {ShutDownStep::kApiHostCheck, "stop api host check"},
      {ShutDownStep::kTaskThreads, "stop task threads"},
      {ShutDownStep::kHttpClient, "stop http client"},
      {ShutDownStep::kTransfers, "stop transfers"},
      {ShutDownStep::kImSdk, "clean up im sdk"},
      {ShutDownStep::kBrowser, "shut down browser"},
      {ShutDownStep::kZegoBridge, "unload zego"},
      {ShutDownStep::kCacheCleaning, "clean cache"},
  };
  // Ties the tables to the enums: a step added to an enum but not here fails at once.
  ASSERT_EQ(start_up.size(), static_cast<size_t>(StartUpStep::kCount));
  ASSERT_EQ(shut_down.size(), static_cast<size_t>(ShutDownStep::kCount));
  StartUpPlan plan;
  std::vector<std::string> start_up_order;
  // Filled last to first, so running in the order of filling would give the exact reverse and
  // fail.
  for (auto it = start_up.rbegin(); it != start_up.rend(); ++it) {
    plan.Set(it->first, Record(it->second));
  }
  for (auto it = shut_down.rbegin(); it != shut_down.rend(); ++it) {
    plan.Set(it->first, Record(it->second));
  }

  plan.RunStartUp();
  std::vector<std::string> expected;
  for (const auto& step : start_up) {
    expected.push_back(step.second);
  }
  EXPECT_EQ(calls_, expected);

  // Start, then compare shut-down alone, without the names recorded by start-up.
  calls_.clear();
  plan.RunShutDown();
  expected.clear();
  for (const auto& step : shut_down) {
    expected.push_back(step.second);
  }
  EXPECT_EQ(calls_, expected);
}

TEST_F(StartUpPlanTest, UnfilledStepIsSkippedWithALogLineAndTheRestRun) {
  StartUpPlan plan;
  plan.Set(StartUpStep::kTaskThreads, Record("task threads"));
  plan.Set(StartUpStep::kAgora, Record("agora"));
  plan.Set(StartUpStep::kHandOver, Record("hand-over"));
  // Setting a step again replaces its function, so "agora" must not show up among the calls.
  plan.Set(StartUpStep::kAgora, Record("agora again"));

  plan.RunStartUp();

  EXPECT_EQ(calls_, (std::vector<std::string>{"task threads", "agora again", "hand-over"}));
  EXPECT_TRUE(Logged("IM SDK not filled, skipped"));
  EXPECT_TRUE(Logged("ZEGO bridge not filled, skipped"));
  // A filled step must not be reported as skipped.
  EXPECT_FALSE(Logged("Agora not filled"));
}

// Add on an empty hook just fills it, and Set throws away what was there. The first run records
// "class room"; after Set the second records "lesson", "class room" and "third", giving four names
// in calls_.
TEST_F(StartUpPlanTest, JoinedHookRunsEachAdditionAfterWhatWasThere) {
  StartUpHook<> hook("open lessons");
  hook.Add(Record("class room"));
  EXPECT_TRUE(hook.Run());
  hook.Set(Record("lesson"));
  hook.Add(Record("class room"));
  hook.Add(Record("third"));
  EXPECT_TRUE(hook.Run());
  EXPECT_EQ(calls_, (std::vector<std::string>{"class room", "lesson", "class room", "third"}));
}

}  // namespace
