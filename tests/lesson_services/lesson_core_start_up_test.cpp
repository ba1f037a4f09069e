/*
 * Checks that StartLessonCore installs main window hooks that work: one gives the picture uploader
 * its paths, the other asks for the unrated courses.
 */
#include <gtest/gtest.h>

#include "lesson/core/class_image_manager.h"
#include "lesson/core/lesson_core_start_up.h"
#include "tests/support/request_recorder.h"
#include "shell/main_window/main_window_services.h"

namespace {

class LessonCoreStartUpTest : public ::testing::Test {
protected:
  void SetUp() override { StartLessonCore(); }
  // Putting back a default object drops the installed hooks, so later tests do not run them.
  void TearDown() override { GetMainWindowServices() = MainWindowServices(); }

  RequestRecorder recorder_;
};

TEST_F(LessonCoreStartUpTest, PicturePathsHookGivesTheUploaderItsServicePaths) {
  ASSERT_TRUE(GetMainWindowServices().set_class_image_paths.Run());
  ClassImageManager* manager = ClassImageManager::GetInstance();
  // The manager is a singleton and may hold state from before. Reset follows the hook because the
  // paths survive it, and SetImId comes after.
  manager->Reset();
  manager->SetImId(31);
  manager->GetUploadStartPage(2, 1, [](int, std::u16string, int) {});
  manager->PostLocalPageCount(4);
  manager->HeartCheck();
  recorder_.AnswerLast(RequestRecorder::Failure(500));
  const char* paths[] = {"/weixin/getNextPageNum/31", "/weixin/check-num/31",
                         "/weixin/fetch-upload/31", "/weixin/sync-success/31"};
  ASSERT_EQ(recorder_.Count(), 4u);
  for (size_t i = 0; i < recorder_.Count(); ++i) {
    EXPECT_EQ(recorder_.At(i).request.path, paths[i]);
  }
  manager->Reset();
}

TEST_F(LessonCoreStartUpTest, UnratedLessonsWithoutAMainWindowOpenNothing) {
  ASSERT_TRUE(GetMainWindowServices().get_unappraised_courses.Run());
  ASSERT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(recorder_.Last().request.path, "/course/record/unappraised");
  // With no window to host the dialog, both calls must return false.
  EXPECT_FALSE(ShowEvaluateDialog({BillInfo()}));
  EXPECT_FALSE(ShowEvaluateDialog({}));
}

}  // namespace
