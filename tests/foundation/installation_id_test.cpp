/*
 * Checks that a stored value which is no installation id gives way to a new one, and that later
 * calls return this same id.
 */
#include "foundation/installation_id.h"

#include <gtest/gtest.h>

#include "foundation/global_setting.h"
#include "scoped_data_home.h"

namespace {

TEST(InstallationIdTest, MadeOnceAndKeptInTheSettings) {
  ScopedDataHome home;
  GlobalSetting* settings = GlobalSetting::GetInstance();
  // A value that is no id is replaced.
  settings->SetString("installation_id", "not-an-id");
  const std::string id = GetInstallationId();
  EXPECT_TRUE(IsInstallationId(id)) << id;
  EXPECT_EQ(GetInstallationId(), id);
  EXPECT_EQ(settings->GetString("installation_id"), id);
  // In turn: empty, 11 characters, capital letters, 13 characters, and a space among 12.
  for (const char* text : {"", "0123456789a", "0123456789AB", "0123456789abc", "01234567 9ab"}) {
    EXPECT_FALSE(IsInstallationId(text)) << text;
  }
}

}  // namespace
