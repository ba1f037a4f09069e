/*
 * Leaves two whiteboard data files in the temporary folder, as if from earlier lessons, and has
 * the classroom manager upload what it finds. The file of a lesson known to the demo service must
 * be stored, registered and then deleted, while the file of an unknown lesson stays on disk.
 * Uploading goes on in the background, so the test polls the service state and the folder.
 */
#include <QFile>
#include <gtest/gtest.h>

#include <json/value.h>

#include <string>

#include "classroom/classroom_manager.h"
#include "demo_teacher_uploads.h"
#include "e2e_environment.h"
#include "foundation/file_util.h"
#include "foundation/gzip_file.h"
#include "foundation/json_parse.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

// Initialised before main runs, so the API and UI helper threads are already requested when the
// test starts.
const bool kThreads =
    StartTaskThreadsForRun(TaskThreadBit(kThreadApi) | TaskThreadBit(kThreadUiHelper));

// Asks the service anew on each call, which is what lets the waiting loops see progress.
Json::Value ClassroomState() {
  Json::Value state;
  ParseJson(Control().Get("/_control/classroom/state"), &state);
  return state;
}

// True only when the reported number of bytes equals the whole content, so a partial write counts
// as a failure.
bool WriteDataFile(const std::u16string& name, const std::string& content) {
  return WriteStringToFile(GetO2OTempDir() + name, content) == static_cast<int64_t>(content.size());
}

TEST(ClassroomUploadE2eTest, LeftoverDataFilesOfKnownLessonsAreUploadedAndRegistered) {
  RegisterMetaTypes();
  ASSERT_TRUE(UseDemoTeacherWithCloudStore());

  // Lesson 5001 is a demo course's; lesson 999999 is nobody's.
  ASSERT_TRUE(CreateDirectoryRecursive(GetO2OTempDir()));
  // The length is given because the literal contains zero bytes; without it the string would end
  // at the first one.
  const std::string records = std::string("\x0c\0\0\0\x07\0\0\0", 8) + "5:1;";
  ASSERT_TRUE(WriteDataFile(u"5001_2_1765000000000_tea.txt", records));
  ASSERT_TRUE(WriteDataFile(u"999999_1_1765000000000_tea.txt", records));
  ClassroomManager::GetInstance()->UploadLeftoverWbData();

  ASSERT_TRUE(WaitUntil([] { return ClassroomState()["registrations"].size() == 1; }));
  const Json::Value registered = ClassroomState()["registrations"][0];
  // The first two parts of the file name, 5001 and 2, come back as the item and the key.
  EXPECT_EQ(registered["item"].asString(), "5001");
  EXPECT_EQ(registered["key"].asString(), "2");
  const std::string url = registered["content"].asString();
  const std::string base = Service().origin() + "/qiniu-objects/download=";
  // rfind with position 0 can match only at the start, so this checks that the address begins with
  // the base.
  ASSERT_EQ(url.rfind(base, 0), 0u) << url;
  EXPECT_NE(url.find("_5001_2_tea.gz"), std::string::npos) << url;
  // The local file goes some time after the registration is visible, so its removal is waited for
  // separately.
  ASSERT_TRUE(WaitUntil(
      [] { return !FilePathExists(GetO2OTempDir() + u"5001_2_1765000000000_tea.txt", false); }));
  EXPECT_TRUE(FilePathExists(GetO2OTempDir() + u"999999_1_1765000000000_tea.txt", false));
  // Lets the upload run finish, so that no work goes on past the end of the test.
  ASSERT_TRUE(WaitUntil([] { return !ClassroomManager::GetInstance()->IsUploading(); }));
}

}  // namespace
