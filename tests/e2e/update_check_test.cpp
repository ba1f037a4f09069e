#include <gtest/gtest.h>

#include "diagnostics/update/update_manager.h"
#include "e2e_environment.h"
#include "service/api_settings.h"

namespace {

struct CheckAnswer {
  bool newer = false;
  UpdateInfo info;
};

TEST(UpdateCheckRoadTest, ServiceOffersANewerVersionWithItsArchiveDigest) {
  ApiSettings::version = "4.1.4.0";
  Awaited<CheckAnswer> answer;
  UpdateManager::GetInstance().CheckUpdate([answer](bool newer, UpdateInfo info) {
    answer.Set(CheckAnswer{newer, info});
  });
  const std::optional<CheckAnswer> got = answer.Wait();
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->newer);
  EXPECT_EQ(got->info.version, "4.1.5");
  EXPECT_FALSE(got->info.force);
  // A SHA-256 digest is 32 bytes, which makes 64 hex digits.
  EXPECT_EQ(got->info.patchSha256.size(), 64u);
  EXPECT_NE(got->info.patchUrl.find("/updates/vexa-update.zip"), std::string::npos);
  EXPECT_EQ(UpdateManager::GetInstance().GetUpdateInfo().version, "4.1.5");
}

}  // namespace
