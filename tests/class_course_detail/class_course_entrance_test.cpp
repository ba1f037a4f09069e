/*
 * Drives the class course entrance, which holds the list, detail and wizard sub-pages, by emitting
 * signals of its list page and of the course manager, then compares the sub-page shown with the
 * back and forward state of the shared navigation history. Requests are recorded, so a count taken
 * before a step tells whether that step loaded anything. The history is a singleton, so the
 * fixture clears it before and after each test and seeds it with the list before the first move.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "class_course/class_course_manager.h"
#include "class_course/ui/class_course_create_entrance.h"
#include "class_course/ui/class_course_entrance.h"
#include "class_course/ui/class_course_list_form_ex.h"
#include "class_course/ui/class_detail_form.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/stack_widget_manager.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/request_recorder.h"

namespace {

class ClassCourseFrame : public ::testing::Test {
protected:
  void SetUp() override {
    // As the main window leaves it after a switch to page 3.
    history()->Clear();
    // With this single entry there is nothing to go back to; the first move to another sub-page
    // then has the list behind it.
    history()->PushPage({kPageClassCourse, ClassCourseEntrance::kList, 0, 0});
  }
  void TearDown() override { history()->Clear(); }
  static StackWidgetManager* history() { return StackWidgetManager::GetInstance(); }

  GuiHeardRequests recorder;
  ClassCourseEntrance entrance;
};

TEST_F(ClassCourseFrame, HistoryStepsThroughSubPagesWithoutReloading) {
  enum Step { kOpenCourse, kOpenWizard, kBack, kForward };
  struct Case {
    Step step;
    int shown;
    bool canBack, canForward;
  };
  // The rows are one continuous walk, not separate cases: each starts from the history the row
  // before it left, so their order matters.
  const Case cases[] = {
      {kOpenCourse, ClassCourseEntrance::kDetail, true, false},
      {kBack, ClassCourseEntrance::kList, false, true},
      {kForward, ClassCourseEntrance::kDetail, true, false},
      {kBack, ClassCourseEntrance::kList, false, true},
      // A new move from the list drops the forward list.
      {kOpenWizard, ClassCourseEntrance::kWizard, true, false},
      {kForward, ClassCourseEntrance::kWizard, true, false},  // nothing later
      {kBack, ClassCourseEntrance::kList, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    const size_t before = recorder.Count();
    switch (c.step) {
      case kOpenCourse: emit entrance.ListPage()->SignalShowClassDetail("7"); break;
      case kOpenWizard: emit entrance.ListPage()->SignalCreateClassCourse(); break;
      case kBack: entrance.GoBackward(); break;
      case kForward: entrance.GoForward(); break;
    }
    EXPECT_EQ(entrance.CurrentSubPage(), c.shown);
    EXPECT_EQ(history()->CanGoBackward(), c.canBack);
    EXPECT_EQ(history()->CanGoForward(), c.canForward);
    if (c.step == kBack || c.step == kForward) {
      EXPECT_EQ(recorder.Count(), before) << "stepping reloads nothing";
    }
  }
  // The id given at the first step outlives the later moves to the list and the wizard.
  EXPECT_EQ(entrance.DetailPage()->RequestedCourseId(), "7");
}

TEST_F(ClassCourseFrame, SwitchPageShowsAndReloadsOnlyKnownSubPages) {
  entrance.SwitchPage(ClassCourseEntrance::kDetail, nullptr, true);
  EXPECT_EQ(entrance.CurrentSubPage(), ClassCourseEntrance::kDetail);
  EXPECT_EQ(recorder.Last().request.path, "/series-course/course-info/");
  const size_t before = recorder.Count();
  // 5 is no known sub-page, so the detail stays up and nothing is requested, although the last
  // argument asks for a reload.
  entrance.SwitchPage(5, "9", true);
  EXPECT_EQ(entrance.CurrentSubPage(), ClassCourseEntrance::kDetail);
  EXPECT_EQ(recorder.Count(), before);
  entrance.SwitchPage(ClassCourseEntrance::kList, nullptr, true);
  EXPECT_EQ(entrance.CurrentSubPage(), ClassCourseEntrance::kList);
  EXPECT_EQ(entrance.ListPage()->CurrentStatus(), 1);
  // No history entry of its own: the main window writes that one.
  EXPECT_FALSE(history()->CanGoBackward());
}

TEST_F(ClassCourseFrame, CreationResetsTheHistoryToTheNotStartedTab) {
  emit entrance.ListPage()->SignalShowClassDetail("7");
  emit entrance.ListPage()->SignalCreateClassCourse();
  ASSERT_TRUE(history()->CanGoBackward());
  ClassCourseManager* manager = ClassCourseManager::GetInstance();
  // Step 2 shows the failure in a modal box.
  QTimer::singleShot(0, [] {
    // The emit below does not return until the box is closed, so this has to be queued first; it
    // then runs inside the box's own event loop.
    if (QWidget* box = QApplication::activeModalWidget()) {
      box->close();
    }
  });
  emit manager->SignalCreateClassCourse(7, u"", CreateCourseSuccessInfo());
  EXPECT_EQ(entrance.CurrentSubPage(), ClassCourseEntrance::kWizard);
  EXPECT_TRUE(history()->CanGoBackward());
  // Code 0 is success: unlike the failure with 7 above, it leaves the wizard and drops the moves
  // made before it.
  emit manager->SignalCreateClassCourse(0, u"", CreateCourseSuccessInfo());
  EXPECT_EQ(entrance.CurrentSubPage(), ClassCourseEntrance::kList);
  EXPECT_EQ(entrance.ListPage()->CurrentStatus(), 0);
  EXPECT_FALSE(history()->CanGoBackward());
  EXPECT_FALSE(history()->CanGoForward());
}

}  // namespace
