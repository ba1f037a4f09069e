/*
 * Checks that the folder functions join the local data folder, the app folder name and a fixed
 * relative part that ends in a slash. The app folder name is state shared by the whole process, so
 * the fixture clears it after each test and no test depends on what ran before it.
 */
#include "foundation/user_folders.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "foundation/path_util.h"
#include "scoped_data_home.h"

namespace {

class UserFoldersTest : public ::testing::Test {
protected:
  // Read after home_ has been constructed, since members exist before SetUp runs.
  void SetUp() override { local_ = QString::fromStdString(GetLocalAppDataDir()).toStdU16String(); }
  void TearDown() override { SetAppFolderName(u""); }

  ScopedDataHome home_;
  std::u16string local_;
};

TEST_F(UserFoldersTest, FoldersUnderTheAppFolder) {
  SetAppFolderName(u"Vexalore");
  const struct {
    std::u16string (*folder)();
    std::u16string relative;
  } kCases[] = {
      {GetAppDataDir, u""},
      {GetFilesDir, u"files/"},
      {GetHeadsDir, u"files/heads/"},
      {GetClassroomCoursewareDir, u"files/classroom_courseware/"},
      {GetOne2OneCoursewareDir, u"files/one2one_courseware/"},
      {GetPptFilesDir, u"files/ppt_files/"},
      {GetScreenShotDir, u"files/screen_shot/"},
      {GetCefLocalStorageDir, u"CefLocalStorage/"},
      {GetClassOnlineLogDir, u"class_online_log/"},
      {GetImFilesDir, u"im_files/"},
      {GetNimDataDir, u"NIM/"},
      {GetO2OTempDir, u"o2o_temp/"},
      {GetUpdatesDir, u"updates/"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.folder(), local_ + u"Vexalore/" + c.relative);
  }
  // Asking for a path only builds the text; the folder is not created.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdU16String(GetHeadsDir())));
}

// An empty name still gets its separator, hence the extra slash.
TEST_F(UserFoldersTest, BeforeTheNameIsSet) { EXPECT_EQ(GetHeadsDir(), local_ + u"/files/heads/"); }

}  // namespace
