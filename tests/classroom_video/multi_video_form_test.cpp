/*
 * Checks the window that shows the class's open videos in a grid of cells, two to a row. The model
 * holds the ordered list of videos; after a change the window deals that list onto the cells from
 * the front, adapts its height and has the pictures drawn again. A student's cell can therefore
 * change when somebody ahead closes, and the tests look at the cells anew after each step. The
 * other tests cover a cell's layers, its buttons and hover cover, the loading overlay and the
 * closing of the window.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "classroom/ui/video/multi_video_item.h"
#include "classroom/ui/video/remote_video_label.h"
#include "foundation/task_thread_ids.h"
#include "rtc/channel/channel_factory.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/loading_page.h"
#include "video_grid_fixture.h"

namespace {

using Model = ClassroomMemberManager;
using Dealing = std::vector<std::pair<std::string, int>>;

// Cells from the front; the rest are blank.
Dealing Cells(std::vector<std::pair<std::string, int>> front) {
  // The list is filled up to the full number of cells with an empty id and a closed status, so a
  // comparison also proves that the remaining cells are blank.
  front.resize(MultiVideoForm::kCellCount, {std::string(), Model::kVideoClosed});
  return front;
}

TEST_F(VideoGridTest, TheVideoListIsDealtOntoTheCellsInItsOrderAndTheRowsFollowIt) {
  struct Case {
    const char* name;
    std::function<void(VideoGridTest*)> act;
    Dealing cells;
    int rows;
  };
  const Case cases[] = {
      {"one invited", [](VideoGridTest* t) { t->Invite({0}); },
       Cells({{"1000", Model::kInviting}}), 1},
      {"three open", [](VideoGridTest* t) { t->Open({0, 1, 2}); },
       Cells({{"1000", 1}, {"1001", 1}, {"1002", 1}}), 2},
      {"the first closed moves the others forward",
       [](VideoGridTest* t) {
         t->Open({0, 1, 2});
         // Closing student 0 moves 1001 and 1002 to the first two cells, so two rows shrink to
         // one.
         t->SetStatus(0, Model::kVideoClosed);
       },
       Cells({{"1001", 1}, {"1002", 1}}), 1},
      {"camera off and enlarged keep their places",
       [](VideoGridTest* t) {
         t->Open({3, 4, 5});
         // A closed status reported by the student ends up as camera off, and the cell is kept. A
         // status set without that origin, as in the case above, frees the cell.
         t->SetStatus(3, Model::kVideoClosed, Model::kStudentReport);
         t->SetStatus(5, Model::kEnlarged);
       },
       Cells({{"1003", Model::kCameraOff}, {"1004", 1}, {"1005", Model::kEnlarged}}), 2},
      {"eight fill four rows", [](VideoGridTest* t) { t->Open({0, 1, 2, 3, 4, 5, 6, 7}); },
       Cells({{"1000", 1}, {"1001", 1}, {"1002", 1}, {"1003", 1},
              {"1004", 1}, {"1005", 1}, {"1006", 1}, {"1007", 1}}),
       4},
      // The model's eight places bound the list.
      {"a ninth is never dealt", [](VideoGridTest* t) { t->Open({0, 1, 2, 3, 4, 5, 6, 7, 8}); },
       Cells({{"1000", 1}, {"1001", 1}, {"1002", 1}, {"1003", 1},
              {"1004", 1}, {"1005", 1}, {"1006", 1}, {"1007", 1}}),
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the videos of the case before. That also hides the window, so it is shown again
    // before the next case acts.
    Model()->OpenVideos({});
    window_ = MultiVideoForm::ShowVideoWindow(false);
    c.act(this);
    EXPECT_EQ(Dealt(), c.cells);
    // Each started pair of videos takes a row of 174 pixels: three videos give two rows, so the
    // height is the title bar plus 1 plus 348.
    EXPECT_EQ(window_->size(), QSize(542, MultiVideoForm::kTitleHeight + 1 + c.rows * 174));
    EXPECT_TRUE(window_->isVisible());
  }
}

TEST_F(VideoGridTest, ADelayedInvitationFromTheTaskThreadReachesTheCellsOnTheGuiThread) {
  // The last argument asks for the delay, so nothing is expected in the cells until the clock has
  // moved on.
  Model()->SetVideoStatus(UserId(4), Model::kInviting, Model::kTeacherSide, true);
  TaskThreadTestClock().Advance(ClassroomMemberManager::kOpenVideoDelayUs);
  // Lets the helper thread finish the task that has come due before the test looks for its effect.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  EXPECT_TRUE(WaitUntil([this] {
    // The status reaches the cells through the GUI thread's event queue, so each try has to
    // process events first.
    Settle();
    return Cell(0)->State() == Model::kInviting;
  }));
  EXPECT_EQ(Cell(0)->Member().userId, UserId(4));
}

TEST_F(VideoGridTest, TheLastClosedVideoHidesTheWindowAndItsCovers) {
  Open({0, 1});
  // The cover is shown by hand, so that the check below proves it was hidden together with the
  // window.
  Cell(0)->Cover()->show();
  SetStatus(0, Model::kVideoClosed);
  // One video is still open, so the window must stay.
  EXPECT_TRUE(window_->isVisible());
  SetStatus(1, Model::kVideoClosed);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(Cell(0)->Cover()->isVisible());
  EXPECT_EQ(Dealt(), Cells({}));
}

TEST_F(VideoGridTest, EachCellStateShowsItsOwnLayers) {
  struct Case {
    const char* name;
    int status;
    bool video;
    bool head;
    bool title;
    bool zoom;
    bool magnify_cover;
  };
  const Case cases[] = {
      {"video on", Model::kVideoOn, true, false, true, true, false},
      {"camera off", Model::kCameraOff, false, true, true, false, false},
      {"inviting", Model::kInviting, false, true, false, true, false},
      {"enlarged", Model::kEnlarged, true, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model()->OpenVideos({});
    window_ = MultiVideoForm::ShowVideoWindow(false);
    Reach(0, c.status);
    MultiVideoItem* cell = Cell(0);
    ASSERT_EQ(cell->State(), c.status);
    // isVisibleTo asks whether the layer would be shown inside its cell, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_EQ(cell->VideoLabel()->isVisibleTo(cell), c.video);
    EXPECT_EQ(cell->HeadLabel()->isVisibleTo(cell), c.head);
    EXPECT_EQ(cell->TitleFrame()->isVisibleTo(cell), c.title);
    // Zooming is off for a camera that is off and for a student already enlarged, but on for one
    // still invited.
    EXPECT_EQ(cell->ZoomButton()->isEnabled(), c.zoom);
    EXPECT_EQ(cell->MagnifyCover()->isVisibleTo(cell), c.magnify_cover);
    // The cell after it stays a blank grey cover without a name.
    EXPECT_TRUE(Cell(1)->HeadLabel()->isVisibleTo(Cell(1)));
    EXPECT_FALSE(Cell(1)->TitleFrame()->isVisibleTo(Cell(1)));
    EXPECT_FALSE(Cell(1)->VideoLabel()->isVisibleTo(Cell(1)));
  }
}

TEST_F(VideoGridTest, EachRefreshDrawsEveryShownStudentIntoItsCurrentCell) {
  Open({0, 1});
  EXPECT_EQ(chat_->DrawnInto(Uid(0)), Cell(0)->VideoLabel()->GetVideoWinId());
  EXPECT_EQ(chat_->DrawnInto(Uid(1)), Cell(1)->VideoLabel()->GetVideoWinId());
  // Zero stands for no window, so the two comparisons above mean something only if the ids are
  // real.
  EXPECT_NE(Cell(0)->VideoLabel()->GetVideoWinId(), 0);

  SetStatus(0, Model::kVideoClosed);
  // The closed student's picture stops, with no window named.
  const FakeVideoChatChannel::Call hide{false, 0, Uid(0)};
  // Searches the whole record because further drawing calls may follow the hide within the same
  // refresh.
  EXPECT_TRUE(std::any_of(chat_->calls.begin(), chat_->calls.end(), [&hide](const auto& call) {
    return !call.show && call.window == hide.window && call.uid == hide.uid;
  }));
  EXPECT_EQ(chat_->DrawnInto(Uid(0)), 0);
  // Student 1 has moved up to cell 0, and the picture has to follow into that cell's label.
  EXPECT_EQ(chat_->DrawnInto(Uid(1)), Cell(0)->VideoLabel()->GetVideoWinId());
}

TEST_F(VideoGridTest, WithoutAChatChannelTheCellsStillDealAndClear) {
  // Without a channel no picture can be drawn, but the dealing and the clearing of labels must
  // still work.
  ChannelFactory::GetInstance().SetChatChannel(nullptr);
  Open({0});
  Cell(0)->VideoLabel()->setText("frame");
  SetStatus(0, Model::kVideoClosed);
  // The fake still exists but is no longer registered, so a call recorded here would mean that the
  // grid had kept an old pointer.
  EXPECT_TRUE(chat_->calls.empty());
  EXPECT_TRUE(Cell(0)->VideoLabel()->text().isEmpty());
}

TEST_F(VideoGridTest, SpeakStatesShowOneMicrophoneIconOnTheStudentsCell) {
  struct Case {
    int state;
    bool normal;
    bool hand;
    bool mute;
  };
  const Case cases[] = {
      {Model::kMaySpeak, true, false, false},
      {Model::kHandRaised, false, true, false},
      {Model::kSilent, false, false, true},
      {Model::kLeft, false, false, true},
  };
  Open({0, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The state is sent by account, and the grid has to find the cell that shows this student.
    // Left looks the same as silent.
    Model()->SetStuStatus(Account(1), c.state);
    MultiVideoItem* cell = Cell(1);
    EXPECT_EQ(cell->MicNormal()->isVisibleTo(cell), c.normal);
    EXPECT_EQ(cell->MicHand()->isVisibleTo(cell), c.hand);
    EXPECT_EQ(cell->MicMute()->isVisibleTo(cell), c.mute);
    // Cell 0's student said nothing: still muted.
    EXPECT_TRUE(Cell(0)->MicMute()->isVisibleTo(Cell(0)));
  }
  // A student without a cell changes no cell.
  Model()->SetStuStatus(Account(5), Model::kHandRaised);
  EXPECT_FALSE(Cell(0)->MicHand()->isVisibleTo(Cell(0)));
  EXPECT_FALSE(Cell(1)->MicHand()->isVisibleTo(Cell(1)));
}

TEST_F(VideoGridTest, TheHoverCoverShowsOnlyOverAVideoOrPortraitOfTheActiveGrid) {
  struct Case {
    const char* name;
    int status;
    bool active;
    bool cover;
  };
  const Case cases[] = {
      {"video on", Model::kVideoOn, true, true},
      {"camera off", Model::kCameraOff, true, true},
      {"inviting", Model::kInviting, true, false},
      {"enlarged", Model::kEnlarged, true, false},
      {"another window active", Model::kVideoOn, false, false},
  };
  // A second visible window is needed to take the activation away from the grid.
  QWidget other;
  other.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model()->OpenVideos({});
    window_ = MultiVideoForm::ShowVideoWindow(false);
    Reach(0, c.status);
    QApplication::setActiveWindow(c.active ? static_cast<QWidget*>(window_.data()) : &other);
    QEvent enter(QEvent::Enter);
    // The event is sent directly, so the result does not depend on where the mouse pointer really
    // is.
    QApplication::sendEvent(Cell(0), &enter);
    EXPECT_EQ(Cell(0)->Cover()->isVisible(), c.cover);
    // Leaving the cover hides it again.
    QEvent leave(QEvent::Leave);
    // The leave event goes to the cover and not to the cell, because the cover is what hides
    // itself.
    QApplication::sendEvent(Cell(0)->Cover(), &leave);
    EXPECT_FALSE(Cell(0)->Cover()->isVisible());
  }
}

TEST_F(VideoGridTest, CellButtonsAskTheModelToCloseOrEnlarge) {
  Open({0, 1});
  Cell(0)->CloseButton()->click();
  EXPECT_EQ(Model()->GetMember(Account(0)).videoStatus, Model::kVideoClosed);
  // Closing sends command 55 with the student's user id, and it is the last command on record.
  EXPECT_EQ(commands_.back(), std::make_pair(55, int64_t{1000}));
  // The remaining student moves into the first cell at once.
  EXPECT_EQ(Dealt(), Cells({{"1001", 1}}));
  EXPECT_FALSE(Cell(0)->Cover()->isVisible());
}

TEST_F(VideoGridTest, OnlyClosingTheVideoWindowClosesItAndLaterNoticesAreDropped) {
  Open({0});
  // close() returns false when the window refuses the close event, so an ordinary close leaves the
  // grid in place.
  EXPECT_FALSE(window_->close());
  Settle();
  ASSERT_FALSE(window_.isNull());
  EXPECT_EQ(MultiVideoForm::GetVideoWindow(), window_.data());

  window_->CloseVideoWindow();
  Settle();
  EXPECT_TRUE(window_.isNull());
  EXPECT_EQ(MultiVideoForm::GetVideoWindow(), nullptr);
  SetStatus(0, Model::kVideoClosed);
  // A newly opened video must not bring the window back; that takes a call to ShowVideoWindow.
  Open({1});
  EXPECT_TRUE(window_.isNull());
}

TEST_F(VideoGridTest, TheTitleBarWearsTheGridsBlueOverTheProgramsOtherTitleBars) {
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded());
  // The overlay is stopped before the window is captured, so that it has no part in the picture.
  window_->SlotStopLoading();
  const QImage picture = window_->grab().toImage();
  // Samples one pixel at half the height of the title bar, 50 pixels from the left.
  EXPECT_EQ(QColor(picture.pixel(50, MultiVideoForm::kTitleHeight / 2)), QColor("#0097db"));
}

TEST_F(VideoGridTest, TheLoadingOverlayRunsOnceUntilItIsStopped) {
  // A new window starts its overlay.
  EXPECT_TRUE(MultiVideoForm::NeedsVideoLoading());
  window_->SlotStopLoading();
  EXPECT_FALSE(MultiVideoForm::NeedsVideoLoading());
  // Hiding the window makes the next showing count as a fresh start that needs the overlay again.
  window_->hide();
  EXPECT_TRUE(MultiVideoForm::NeedsVideoLoading());
  MultiVideoForm::ShowVideoWindow(true);
  EXPECT_TRUE(window_->isVisible());
  // Showing the window does not settle the need for loading; it lasts until the overlay is
  // stopped.
  EXPECT_TRUE(MultiVideoForm::NeedsVideoLoading());
  window_->SlotStopLoading();
  EXPECT_FALSE(MultiVideoForm::NeedsVideoLoading());
}

TEST_F(VideoGridTest, AWindowClosedWhileLoadingLeavesTheNextClassItsOverlay) {
  ASSERT_TRUE(MultiVideoForm::NeedsVideoLoading());
  // The overlay is still running here, and its state must not carry over to the next window.
  window_->CloseVideoWindow();
  Settle();
  window_ = MultiVideoForm::ShowVideoWindow(false);
  // The overlay may still be waiting to appear, so either a pending or a visible one counts as
  // started.
  EXPECT_TRUE(window_->Loading()->IsShowPending() || window_->Loading()->isVisible());
  window_->SlotStopLoading();
  EXPECT_FALSE(MultiVideoForm::NeedsVideoLoading());
}

}  // namespace
