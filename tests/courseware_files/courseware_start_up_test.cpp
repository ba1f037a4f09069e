#include "courseware/courseware_start_up.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <string>

#include "courseware/doc_db_record.h"
#include "foundation/file_util.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "shell/startup/start_up_plan.h"
#include "tests/support/test_task_threads.h"

namespace {

// The downloaded-courseware records the library reads at sign-in come from the
// file once the start-up plan has run.
// The process-wide store keeps the path of its first use, so the per-user
// folder is one for the whole test program; each run writes a new value.
TEST(CoursewareStartUpTest, StartUpLoadsTheDownloadRecords) {
  static QTemporaryDir home;
  static int run = 0;
  const QByteArray old_home = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  const std::string folder = "/tmp/错题" + std::to_string(++run);
  {
    // Written by an earlier run, whose start-up made the program's folder.
    CreateDirectoryRecursive(GetAppDataDir());
    DocDbRecord writer(GetAppDataDir() + u"_db_doc_.dat");
    writer.Set("error_book_dir", folder);
  }
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  StartUpPlan plan;
  StartCourseware(plan);
  EXPECT_NE(DocDbRecord::GetInstance()->Get("error_book_dir"), folder);
  plan.RunStartUp();
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  EXPECT_EQ(DocDbRecord::GetInstance()->Get("error_book_dir"), folder);
  qputenv("XDG_DATA_HOME", old_home);
}

}  // namespace
