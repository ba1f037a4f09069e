/*
 * Runs the two-step course wizard through the signals of the shared ClassCourseManager, which move
 * it between its steps and report the outcome of a creation. A direct emit has moved the wizard by
 * the time it returns, so each check can follow at once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "class_course/class_course_manager.h"
#include "class_course/ui/class_course_create_entrance.h"
#include "class_course/ui/class_course_create_seconde.h"
#include "tests/support/request_recorder.h"

namespace {

TEST(ClassCourseCreateEntranceTest, StepsFollowTheManagerAndACreationEndsTheWizard) {
  RequestRecorder recorder;
  ClassCourseCreateEntrance wizard;
  int created = 0;
  QObject::connect(&wizard, &ClassCourseCreateEntrance::SignalCourseCreated, [&] { ++created; });
  wizard.Reset();
  EXPECT_EQ(wizard.CurrentStep(), 1);
  EXPECT_EQ(recorder.Count(), 3u);

  CreateClassCourseInfo pending;
  pending.lessons.resize(3);
  ClassCourseManager* manager = ClassCourseManager::GetInstance();
  // The pending course must be stored before the step signal, because the second step makes its
  // items from it, one per lesson.
  manager->SetCreateCourseInfo(pending);
  emit manager->SignalCreateClassCourseStepChanged(true);
  EXPECT_EQ(wizard.CurrentStep(), 2);
  EXPECT_EQ(wizard.StepTwo()->Items().size(), 3u);
  emit manager->SignalCreateClassCourseStepChanged(false);
  EXPECT_EQ(wizard.CurrentStep(), 1);

  // Step 2 shows the failure in a modal box.
  QTimer::singleShot(0, [] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      box->close();
    }
  });
  // A code other than 0 is a failure and must leave the wizard open. This emit blocks in the modal
  // box until the timer queued above closes it.
  emit manager->SignalCreateClassCourse(7, u"failed", CreateCourseSuccessInfo());
  EXPECT_EQ(created, 0);
  emit manager->SignalCreateClassCourse(0, u"", CreateCourseSuccessInfo());
  EXPECT_EQ(created, 1);
}

}  // namespace
