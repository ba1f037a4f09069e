/*
 * Follows one class from its start to the registration of its recorded data with the service. The
 * test enters and starts the demo course, writes a small record file named after the item and
 * lesson, and hands that file name to ClassroomManager. It then polls the service's state for the
 * registration and the disk for the file's removal.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <json/value.h>

#include <string>

#include "classroom/api/classroom_api.h"
#include "classroom/classroom_manager.h"
#include "classroom/wb_data_recorder.h"
#include "demo_teacher_uploads.h"
#include "e2e_environment.h"
#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/user_folders.h"
#include "service/api_result.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_set_up.h"
#include "tests/support/demo_data.h"

namespace {

// The constant exists for its initialiser, which runs before main and so registers the set-up in
// time for the test phase it names.
const bool kMetaTypes =
    RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] { RegisterMetaTypes(); });

// The demo course whose lesson of today is on now, and its class room.

class ClassroomDataE2eTest : public ::testing::Test {
protected:
  // The folder is emptied and made again so that files left by an earlier run can't mix with the
  // one recorded here.
  void SetUp() override {
    ASSERT_TRUE(UseDemoTeacherWithCloudStore());
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
  }

  static QString Folder() { return QString::fromStdU16String(GetO2OTempDir()); }

  static Json::Value Registrations() {
    Json::Value state;
    ParseJson(Control().Get("/_control/classroom/state"), &state);
    return state["registrations"];
  }

  static bool Registered(const std::string& item, const std::string& key) {
    for (const Json::Value& one : Registrations()) {
      if (one["item"].asString() == item && one["key"].asString() == key &&
          one["content"].asString().rfind("https://", 0) == 0) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(ClassroomDataE2eTest, AStartedClassesDataIsUploadedAndRegisteredWhenItEnds) {
  Awaited<ClassroomInfo> entered;
  ClassroomApi::EnterRoom(kDemoRoom, kDemoCourse,
                          [entered](int code, const std::u16string&, const ClassroomInfo& info) {
                            EXPECT_EQ(code, 0);
                            entered.Set(info);
                          });
  const auto room = entered.Wait();
  ASSERT_TRUE(room.has_value());
  EXPECT_GT(room->neteaseRoomId, 0u);
  Awaited<StartCourseInfo> started;
  ClassroomApi::StartCourse(
      kDemoRoom, [started](int code, const std::u16string&, const StartCourseInfo& info) {
        EXPECT_EQ(code, 0);
        started.Set(info);
      });
  const auto start = started.Wait();
  ASSERT_TRUE(start.has_value());
  ASSERT_GT(start->itemId, 0);

  WbDataRecorder recorder;
  recorder.SetBaseTimeMs(1700000000000);
  // The same item id and lesson count form the pair looked up in the registrations below, so both
  // must come from the start answer.
  ASSERT_TRUE(recorder.PickFile(GetO2OTempDir(), start->itemId, start->lessonCount));
  recorder.Append("19:" + std::to_string(start->startTime) + ";");
  // The record has to be on disk before the manager is given the file's name.
  ASSERT_TRUE(recorder.Flush());
  ClassroomManager::GetInstance()->OnPushCourseFile(recorder.FileName());

  const std::string item = std::to_string(start->itemId);
  const std::string key = std::to_string(start->lessonCount);
  // A failed wait prints the registrations the service does hold, which shows whether the item,
  // key or address differs.
  ASSERT_TRUE(WaitUntil([&] { return Registered(item, key); })) << ToCompactJson(Registrations());
  // The local file may go some time after the registration appears, hence a second wait.
  EXPECT_TRUE(WaitUntil([&] { return !FilePathExists(recorder.FilePath(), false); }));
}

}  // namespace
