/*
 * Checks how an account name becomes a data folder path, and what the MD5, UUID and module folder
 * wrappers return. Expected paths start from the home folder that ScopedDataHome supplies, unless
 * nim_global_set_app_data_dir names another root.
 */
#include <gtest/gtest.h>

#include "foundation/im_tools.h"
#include "foundation/string_util.h"
#include "platform/nim/nim_tools.h"
#include "scoped_data_home.h"

namespace {

TEST(ImToolsTest, AccountFoldersLieUnderTheSdkDataFolder) {
  ScopedDataHome home;
  nim_global_set_app_data_dir(nullptr);
  const std::u16string root = UTF8ToUTF16(home.Path().toStdString()) + u"/nim/";
  EXPECT_EQ(GetImLocalAppDataDir(), root);
  EXPECT_EQ(GetImDefaultDataDir(), root + u"Netease/NIM/");
  EXPECT_EQ(GetUserDataPath("tea_1001"), root + u"tea_1001/");
  EXPECT_EQ(GetImUserAppDataDir("tea_1001"), root + u"tea_1001/");
  EXPECT_EQ(GetUserImagePath("tea_1001"), root + u"tea_1001/image/");
  EXPECT_EQ(GetUserAudioPath("tea_1001"), root + u"tea_1001/audio/");

  nim_global_set_app_data_dir("/data/im");
  EXPECT_EQ(GetUserDataPath("tea_1001"), u"/data/im/tea_1001/");
  // The root outlives the test, so null puts the default under the home folder back.
  nim_global_set_app_data_dir(nullptr);
}

TEST(ImToolsTest, AnAccountNeverLeavesTheDataFolder) {
  // An account has to form a single folder name: empty text, dot names, either kind of slash and a
  // line feed give an empty path.
  for (const char* account : {"", ".", "..", "../x", "a/b", "a\\b", "a\nb"}) {
    SCOPED_TRACE(account);
    EXPECT_TRUE(GetUserDataPath(account).empty());
    EXPECT_TRUE(GetUserImagePath(account).empty());
    EXPECT_TRUE(GetUserAudioPath(account).empty());
  }
}

TEST(ImToolsTest, ToolWrappers) {
  EXPECT_EQ(GetImMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(GetImMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  const std::string a = GetImUuid();
  EXPECT_EQ(a.size(), 36u);
  EXPECT_NE(a, GetImUuid());
  EXPECT_FALSE(GetCurrentModuleDirectory().empty());
  EXPECT_EQ(GetCurrentModuleDirectory().back(), u'/');
}

}  // namespace
