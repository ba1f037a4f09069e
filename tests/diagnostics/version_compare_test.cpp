/*
 * Checks how an update offer is judged, from the version text to the stored record. Versions are
 * split into runs of digits and compared as numbers, replies are turned into an UpdateInfo, and
 * UpdateManager combines both to tell its caller whether the offer is newer. The tests feed values
 * in directly and need no service. ApiSettings::version is process-wide, so the manager tests set
 * it themselves.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include "diagnostics/update/api_update.h"
#include "diagnostics/update/update_manager.h"
#include "diagnostics/update/version_compare.h"
#include "foundation/json_parse.h"
#include "service/api_result.h"
#include "service/api_settings.h"

namespace {

struct VersionCase {
  const char* offered;
  bool newer;
};

TEST(VersionCompareTest, OfferedAgainstRunningVersion) {
  const VersionCase cases[] = {
      {"4.1.5", true},
      {"4.1.4.0", false},
      {"4.1.4.0.9", false},
      {"4.1.3.99", false},
      {"4.2", true},
      {"10.0.0.0", true},
      {"4_1_5", true},
      {"4.1.5b", true},
      {"4.1.04", false},
      {"4.1.4", false},
      {"", false},
      {"beta", false},
      {"4.1.4.1", true},
      {"3.9.9.9", false},
      {"v4.1.5", true},
      {"4.1\xe4\xb8\x80"
       "5",
       true},
  };
  for (const VersionCase& c : cases) {
    EXPECT_EQ(IsVersionNewer("4.1.4.0", c.offered), c.newer) << c.offered;
  }
}

// Neighbouring separators yield no empty or zero entry: 4..1-2b gives 4, 1, 2. A run too large for
// an int is held at 2147483647 instead of wrapping.
TEST(VersionCompareTest, DigitRunsSplitAtAnyOtherByte) {
  std::vector<int> numbers;
  SplitVersionNumbers("4..1-2b", numbers);
  EXPECT_EQ(numbers, (std::vector<int>{4, 1, 2}));
  numbers.clear();
  SplitVersionNumbers("", numbers);
  EXPECT_TRUE(numbers.empty());
  numbers.clear();
  SplitVersionNumbers("1.99999999999999999999", numbers);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2147483647}));
}

TEST(VersionCompareTest, DigitFreeRunningVersionIsNeverOlder) {
  EXPECT_FALSE(IsVersionNewer("", "9.9"));
  EXPECT_FALSE(IsVersionNewer("dev", "9.9"));
}

// Marks the result as parsed whatever the code, so tests vary only the code and the data.
ApiResult MakeResult(int code, const char* data_json) {
  ApiResult result;
  result.code = code;
  result.parsed = true;
  ParseJson(data_json, &result.data);
  return result;
}

TEST(ApiUpdateTest, ReadsTheRecordOfASuccessfulReply) {
  const UpdateInfo info = CApiUpdate::ParseUpdateInfo(
      MakeResult(0, R"({"version":"4.1.5","updateLog":"fixes","patchUrl":"http://h/p.zip",)"
                    R"("patchSha256":"ab","b_force":1})"));
  EXPECT_EQ(info.version, "4.1.5");
  EXPECT_EQ(info.updateLog, "fixes");
  EXPECT_EQ(info.patchUrl, "http://h/p.zip");
  EXPECT_EQ(info.patchSha256, "ab");
  EXPECT_TRUE(info.force);
}

// The number 1 and true force an update; the string "1", null and a missing member do not. A
// version that is not a string reads as empty, as does data that is not an object.
TEST(ApiUpdateTest, ForceAndOddMembers) {
  EXPECT_FALSE(CApiUpdate::ParseUpdateInfo(MakeResult(0, R"({"version":"4"})")).force);
  EXPECT_FALSE(CApiUpdate::ParseUpdateInfo(MakeResult(0, R"({"b_force":null})")).force);
  EXPECT_FALSE(CApiUpdate::ParseUpdateInfo(MakeResult(0, R"({"b_force":"1"})")).force);
  EXPECT_TRUE(CApiUpdate::ParseUpdateInfo(MakeResult(0, R"({"b_force":true})")).force);
  EXPECT_EQ(CApiUpdate::ParseUpdateInfo(MakeResult(0, R"({"version":5})")).version, "");
  EXPECT_EQ(CApiUpdate::ParseUpdateInfo(MakeResult(0, R"([1,2])")).version, "");
}

// A nonzero code discards the record even when the reply carries a complete one.
TEST(ApiUpdateTest, FailedCallGivesAnEmptyRecord) {
  const UpdateInfo info =
      CApiUpdate::ParseUpdateInfo(MakeResult(500, R"({"version":"9","b_force":true})"));
  EXPECT_EQ(info.version, "");
  EXPECT_FALSE(info.force);
}

TEST(UpdateManagerTest, EveryAnswerReplacesTheStoredRecord) {
  ApiSettings::version = "4.1.4.0";
  UpdateManager manager;
  UpdateInfo offered;
  offered.version = "4.1.5";
  offered.force = true;
  bool newer = false;
  manager.OnCheckUpdateResult(0, offered, [&](bool is_newer, UpdateInfo) { newer = is_newer; });
  EXPECT_TRUE(newer);
  EXPECT_EQ(manager.GetUpdateInfo().version, "4.1.5");

  // A failed check also clears the earlier offer, so a stale forced update cannot linger in the
  // manager.
  manager.OnCheckUpdateResult(-1, UpdateInfo(),
                              [&](bool is_newer, UpdateInfo) { newer = is_newer; });
  EXPECT_FALSE(newer);
  EXPECT_EQ(manager.GetUpdateInfo().version, "");
  EXPECT_FALSE(manager.GetUpdateInfo().force);
}

TEST(UpdateManagerTest, FailedCodeIsNeverNewer) {
  ApiSettings::version = "4.1.4.0";
  UpdateManager manager;
  UpdateInfo offered;
  offered.version = "9.0";
  // Starts true so that the test also fails if the callback is not run.
  bool newer = true;
  manager.OnCheckUpdateResult(3, offered, [&](bool is_newer, UpdateInfo) { newer = is_newer; });
  EXPECT_FALSE(newer);
}

}  // namespace
