/*
 * Checks how the courseware form switches between its PPT, video and error book tabs: which
 * requests are sent, when the PPT poll runs and what the page history records. Requests wait until
 * a test answers them, so Sent can be compared before and after a step. Where pairs the tab type
 * (3 PPT, 2 video, 1 error book) with the folder id, 0 being the root. The history is a singleton
 * that outlives each form, so SetUp clears it first.
 */
#include "courseware/ui/courseware_main_form_ex.h"

#include <QPushButton>
#include <QStackedWidget>
#include <memory>

#include "courseware/ui/folder_item.h"
#include "courseware/ui/my_courseware_content_widget.h"
#include "courseware_page_fixture.h"
#include "foundation/task_thread_ids.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/stack_widget_manager.h"
#include "tests/support/test_task_threads.h"

namespace {

// The initialiser starts the API thread on a clock that the tests move by hand, so a poll delay
// passes without real waiting.
const bool kMainFormThreads = StartTaskThreadsOnTestClock(TaskThreadBit(kThreadApi));

class MainFormTest : public CoursewarePageTest {
protected:
  void SetUp() override {
    CoursewarePageTest::SetUp();
    history()->Clear();
    form = std::make_unique<CoursewareMainFormEx>();
  }
  void TearDown() override {
    // The form and its deferred deletes go before the base fixture is torn down.
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CoursewarePageTest::TearDown();
  }
  static StackWidgetManager* history() { return StackWidgetManager::GetInstance(); }
  // What the main window does when it shows page 4.
  void ShowPage() {
    form->ShowPPTTab();
    // This first entry gives a later step back something to land on.
    history()->PushPage({kPageCourseware, -1, form->GetCurrentFolderId(), form->GetCurrentType()});
  }
  // Opens the nth root folder of the shown tab by a click.
  void ClickFolder(MyCoursewareContentWidget* page, int index) {
    // The page acts on the tile under the pointer, so the enter event must come before the press,
    // which goes to the page itself.
    Send(page->FolderTiles().at(index).second, QEvent::Enter);
    Press(page, Qt::LeftButton);
  }
  std::pair<int, int> Where() const { return {form->GetCurrentType(), form->GetCurrentFolderId()}; }

  std::unique_ptr<CoursewareMainFormEx> form;
};

TEST_F(MainFormTest, FirstShowOfEachTabLoadsOnceAndTabsWriteHistory) {
  EXPECT_EQ(form->GetCurrentType(), 3);
  EXPECT_EQ(Sent(), 0u);
  ShowPage();
  EXPECT_EQ(Sent(), 2u);  // root folders and decks
  EXPECT_TRUE(form->PPTPage()->IsPolling());
  AnswerRest();
  form->ErrorBookButton()->click();
  EXPECT_EQ(Where(), std::make_pair(1, 0));
  EXPECT_EQ(Sent(), 4u);
  EXPECT_FALSE(form->PPTPage()->IsPolling());
  // Clicking the shown tab again neither loads nor adds an entry. The history is then 3, 1, 3, so
  // going back gives 1, then 3, then nothing.
  form->ErrorBookButton()->click();
  form->PPTButton()->click();
  EXPECT_TRUE(form->PPTPage()->IsPolling());
  EXPECT_EQ(Sent(), 4u);
  EXPECT_EQ(history()->GoBackward(), (PageHistoryEntry{kPageCourseware, -1, 0, 1}));
  EXPECT_EQ(history()->GoBackward(), (PageHistoryEntry{kPageCourseware, -1, 0, 3}));
  EXPECT_TRUE(history()->GoBackward().IsNone());
}

TEST_F(MainFormTest, BackAndForwardRestoreTabsThenFolders) {
  ShowPage();
  // Request 0 is the root folder list; folders 1 to 3 put folder 2 at index 1.
  AnswerSent(0, Folders(1, 3));
  AnswerRest();
  ClickFolder(form->PPTPage(), 1);  // PPT folder 2
  AnswerRest();
  form->VideoButton()->click();
  AnswerRest();
  // The history now holds (3, 0), (3, 2) and (2, 0), with the video tab current.
  const struct {
    bool back;
    std::pair<int, int> where;
  } steps[] = {
      {true, {3, 2}},   // to the PPT tab, which is still in folder 2
      {true, {3, 0}},   // within the tab: its root
      {false, {3, 2}},  // forward: folder 2 again
      {false, {2, 0}},  // the video tab
      {false, {2, 0}},  // nothing further forward
  };
  for (const auto& step : steps) {
    // The window's back button is off at the first entry.
    ASSERT_TRUE(!step.back || history()->CanGoBackward());
    if (step.back) {
      form->GoBackward();
    } else {
      form->GoForward();
    }
    AnswerRest();
    EXPECT_EQ(Where(), step.where) << (step.back ? "back" : "forward");
  }
}

TEST_F(MainFormTest, TurnToErrorBookReloadsItsRootEveryTime) {
  ShowPage();
  AnswerRest();
  // The second round starts with the error book already at its root and must still send a request.
  for (int round = 0; round < 2; ++round) {
    const size_t before = Sent();
    form->TurnToErrorBookPage();
    EXPECT_EQ(Where(), std::make_pair(1, 0));
    EXPECT_FALSE(form->PPTPage()->IsPolling());
    EXPECT_GE(Sent(), before + 1) << round;
    EXPECT_NE(LastPath().find("error"), std::string::npos) << LastPath();
    AnswerRest();
  }
}

TEST_F(MainFormTest, ThePollTicksOnlyWhileThePPTTabShows) {
  int polls = 0;
  QObject::connect(form->PPTPage(), &MyCoursewareContentWidget::SignalLoopApiGetPPTState,
                   [&polls] { ++polls; });
  ShowPage();
  AnswerRest();
  const auto tick = [&] {
    // Advancing the clock makes the poll due, the flush runs it on the API thread, and
    // processEvents delivers what it posted to the GUI thread.
    TaskThreadTestClock().Advance(MyCoursewareContentWidget::kPollDelayUs);
    FlushTaskThread(kThreadApi);
    QCoreApplication::processEvents();
  };
  tick();
  EXPECT_EQ(polls, 1);
  form->VideoButton()->click();
  AnswerRest();
  tick();
  EXPECT_EQ(polls, 1);
  form->PPTButton()->click();
  tick();
  EXPECT_EQ(polls, 2);
  // The PPT tab still shows here, so it is the cancel that stops the poll.
  form->CancelPendingRequests();
  tick();
  EXPECT_EQ(polls, 2);
}

}  // namespace
