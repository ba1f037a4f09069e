/*
 * Tests the video view's handling of its player against the test driver: opening after a delay,
 * seeking, resuming, ending, failing and closing. Opens and closes are scheduled on a task thread,
 * so a test lets the clock pass before it looks for their effect, and the player's answer reaches
 * the view only when the test sends it. The view's states are collected in one list, and the
 * driver keeps a record for each player. Several tests split the open delay in two to place a
 * close between the request and the open.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lesson/board/lesson_board_start_up.h"
#include "lesson/board/ui/video_view_form_ex.h"
#include "media_fixture.h"
#include "platform/video_views/video_view_registry.h"

namespace {

// A view whose native window the test can take away, as a reparenting would.
class DetachableView : public VideoViewFormEx {
public:
  using VideoViewFormEx::VideoViewFormEx;
  // destroy() is protected in QWidget, so a subclass has to expose it. The widget itself lives on
  // without a native window.
  void DropWindow() { destroy(); }
};

class VideoViewTest : public MediaFixture {
protected:
  VideoViewTest()
      : view_(std::make_unique<DetachableView>(
            [this](StateOfPlay state) { events_.push_back(state); }, nullptr)) {
    view_->SetViewSize(320, 180);
  }

  // Opens the path and lets the delayed open reach the player.
  void OpenAndWait(const std::string& path, int64_t start_ms) {
    view_->Open(path, start_ms);
    Pass(kOpenDelayUs);
  }
  void Notify(void (*report)(int)) {
    report(PlayerTestDriver::Last());
    QCoreApplication::sendPostedEvents();
  }
  void Opened(int64_t duration_ms) {
    PlayerTestDriver::Open(PlayerTestDriver::Last(), duration_ms);
    QCoreApplication::sendPostedEvents();
  }
  // A copy taken at the time of the call, so it has to be fetched again after each step.
  static PlayerTestDriver::Record Last() { return PlayerTestDriver::Get(PlayerTestDriver::Last()); }

  std::vector<StateOfPlay> events_;
  std::unique_ptr<DetachableView> view_;
};

TEST_F(VideoViewTest, StartPositionIsClampedAndShortVideosStartAtTheBeginning) {
  struct Case {
    int64_t duration;
    int64_t start;
    std::vector<int64_t> seeks;
  };
  // 90000 is cut to the duration of 60000 and 500 is raised to 1000, while zero or a negative
  // start makes no seek. Videos of up to 20000 ms start at the beginning whatever was asked: 20000
  // ignores the start of 5000 and 20001 obeys it.
  const Case cases[] = {
      {60000, 90000, {60000}}, {60000, 500, {1000}}, {60000, 0, {}},    {60000, -5, {}},
      {15000, 30000, {}},      {20000, 5000, {}},    {20001, 5000, {5000}},
  };
  int round = 0;
  for (const Case& c : cases) {
    OpenAndWait("clip" + std::to_string(round++) + ".mp4", c.start);
    // round was already raised when the path was made, so it equals the number of players opened
    // so far.
    ASSERT_EQ(PlayerTestDriver::OpenedCount(), round);
    Opened(c.duration);
    EXPECT_EQ(Last().seeks, c.seeks) << c.duration << " ms opened at " << c.start;
    EXPECT_TRUE(view_->IsOpened());
    EXPECT_EQ(view_->GetDuration(), c.duration);
  }
  EXPECT_EQ(events_, std::vector<StateOfPlay>(std::size(cases), StateOfPlay::kOpened));
}

TEST_F(VideoViewTest, OpenPositionTakesTheStartOnlyWhenThePathRepeats) {
  OpenAndWait("a.mp4", 30000);
  Opened(60000);
  EXPECT_EQ(view_->GetOpenPosition(), 30000) << "the first video";
  OpenAndWait("a.mp4", 20000);
  Opened(60000);
  EXPECT_EQ(view_->GetOpenPosition(), 20000);
  // A new path resets the open position to 0 although its player does seek to 40000, so the two
  // values must not be taken for each other.
  OpenAndWait("b.mp4", 40000);
  Opened(60000);
  EXPECT_EQ(view_->GetOpenPosition(), 0);
  EXPECT_EQ(Last().seeks, std::vector<int64_t>{40000}) << "the player still seeks";
}

TEST_F(VideoViewTest, SeeksStayInsideTheVideoAndPlaybackResumesASecondLater) {
  EXPECT_FALSE(view_->Seek(5000)) << "nothing open";
  OpenAndWait("a.mp4", 0);
  EXPECT_FALSE(view_->Seek(5000)) << "before OPEN";
  Opened(60000);
  // Seeks are held between 1000 ms and the duration, so 200 becomes 1000 and 90000 becomes 60000.
  view_->Seek(200);
  view_->Seek(90000);
  EXPECT_EQ(Last().seeks, (std::vector<int64_t>{1000, 60000}));
  EXPECT_EQ(Last().plays, 0) << "a paused video stays paused";

  view_->Play();
  EXPECT_EQ(Last().rect, QRect(0, 0, 320, 180));
  view_->Seek(30000);
  // The resume is due 1000000 microseconds after the seek. One microsecond earlier there is still
  // only the play from Play itself.
  Pass(999999);
  EXPECT_EQ(Last().plays, 1);
  Pass(1);
  EXPECT_EQ(Last().plays, 2);
  EXPECT_TRUE(view_->IsPlaying());
  PlayerTestDriver::SetPosition(PlayerTestDriver::Last(), 31500);
  EXPECT_EQ(view_->GetPosition(), 31500);
  view_->Pause();
  EXPECT_FALSE(view_->IsPlaying());
  EXPECT_EQ(Last().pauses, 1);
}

TEST_F(VideoViewTest, EndReopensFromTheStartAndFailureOnlyCloses) {
  OpenAndWait("a.mp4", 30000);
  Opened(60000);
  view_->Play();
  Notify(&PlayerTestDriver::End);
  EXPECT_EQ(events_.back(), StateOfPlay::kEnded);
  // The reopen goes through the same delay as a normal open. It drops the first start of 30000, so
  // the new player gets no seek.
  Pass(kOpenDelayUs);
  ASSERT_EQ(PlayerTestDriver::OpenedCount(), 2);
  EXPECT_TRUE(PlayerTestDriver::Get(0).closed);
  EXPECT_EQ(Last().path, "a.mp4");
  Opened(60000);
  EXPECT_EQ(events_.back(), StateOfPlay::kOpened);
  EXPECT_TRUE(Last().seeks.empty()) << "reopened at the beginning";
  EXPECT_TRUE(view_->IsOpened());
  EXPECT_FALSE(view_->IsPlaying());

  OpenAndWait("broken.mp4", 0);
  Notify(&PlayerTestDriver::Fail);
  EXPECT_EQ(events_.back(), StateOfPlay::kOpenFailed);
  EXPECT_FALSE(view_->IsOpened());
  Pass(kOpenDelayUs);
  EXPECT_TRUE(Last().closed);
  // Three players: a.mp4, its reopening and broken.mp4. Unlike an ended video, a failed one is not
  // opened again by the view.
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 3) << "no retry";
  OpenAndWait("good.mp4", 0);
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 4) << "the owner may open again";
}

TEST_F(VideoViewTest, CloseSoonAfterOpenClosesAtOnceAndTheOpenStillRuns) {
  OpenAndWait("a.mp4", 0);
  Opened(60000);
  view_->Open("a.mp4", 0);
  Pass(100000);
  view_->Close();
  // Runs the close, which has no delay, without moving the clock. The open still has 100000 of its
  // 200000 microseconds to go.
  Pass(0);
  EXPECT_TRUE(PlayerTestDriver::Get(0).closed);
  EXPECT_FALSE(view_->IsOpened());
  Pass(100000);
  ASSERT_EQ(PlayerTestDriver::OpenedCount(), 2) << "the scheduled open reopens the path";
  EXPECT_FALSE(Last().closed);
  Opened(60000);
  EXPECT_EQ(events_.back(), StateOfPlay::kOpened);
  view_->Close();
  Pass(0);
  EXPECT_TRUE(Last().closed);
}

TEST_F(VideoViewTest, AnOpenWhileTheLastIsUnansweredDoesNothing) {
  OpenAndWait("a.mp4", 0);
  // The first player has not answered yet, so this open is dropped, not queued, and the later
  // answer belongs to a.mp4.
  OpenAndWait("b.mp4", 0);
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 1);
  Opened(60000);
  EXPECT_EQ(events_, std::vector<StateOfPlay>{StateOfPlay::kOpened});
}

// Mended: a view closed before its player answered stayed "opening", so no later open
// ran and the player window stayed black until the program restarted.
TEST_F(VideoViewTest, AViewClosedBeforeItsPlayerAnsweredOpensAgain) {
  OpenAndWait("a.mp4", 0);
  ASSERT_EQ(PlayerTestDriver::OpenedCount(), 1);
  view_->Close();
  Pass(0);
  EXPECT_TRUE(PlayerTestDriver::Get(0).closed);
  OpenAndWait("a.mp4", 0);
  ASSERT_EQ(PlayerTestDriver::OpenedCount(), 2);
  Opened(60000);
  // Closing the unanswered player reported nothing; the one event comes from the second player.
  EXPECT_EQ(events_, std::vector<StateOfPlay>{StateOfPlay::kOpened});
  EXPECT_TRUE(view_->IsOpened());
}

// Mended: a player that never came (no window, or a path the library cannot hold)
// left the view "opening" for good, so no later open ran.
TEST_F(VideoViewTest, AnOpenWithoutAPlayerFailsAndTheViewOpensAgain) {
  view_->DropWindow();
  OpenAndWait("a.mp4", 0);
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 0);
  EXPECT_EQ(events_, std::vector<StateOfPlay>{StateOfPlay::kOpenFailed});
  // Asking for the window id makes Qt create a native window again.
  view_->winId();
  OpenAndWait("a.mp4", 0);
  ASSERT_EQ(PlayerTestDriver::OpenedCount(), 1);
  Opened(60000);
  EXPECT_EQ(events_.back(), StateOfPlay::kOpened);

  // The path has to be shorter than kMaxPathBytes: this length fails, and one byte less opens
  // below. The failed open has still closed the previous player.
  OpenAndWait(std::string(VideoViewFormEx::kMaxPathBytes, 'v'), 0);
  EXPECT_EQ(events_.back(), StateOfPlay::kOpenFailed);
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 1);
  EXPECT_TRUE(PlayerTestDriver::Get(0).closed);
  OpenAndWait(std::string(VideoViewFormEx::kMaxPathBytes - 1, 'v'), 0);
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 2);
}

// Mended: a destroyed view left its player playing into a window that was gone.
TEST_F(VideoViewTest, DestroyingTheViewClosesItsPlayerAndLeavesTheRegistry) {
  OpenAndWait("a.mp4", 0);
  Opened(60000);
  view_->Play();
  // The id is kept because the registry has to be asked about it after the view is gone.
  const WId window = view_->winId();
  EXPECT_EQ(VideoViewRegistry::Find(window), view_.get());
  view_.reset();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(PlayerTestDriver::Get(0).closed);
  EXPECT_EQ(VideoViewRegistry::Find(window), nullptr);
  // Lets tasks that fall due within the next second run with the view already destroyed.
  Pass(1000000);
}

// "OPEN" is taken under the lock the open task holds until it stored the handle,
// so a player that reports at once is never answered with no handle.
TEST_F(VideoViewTest, AnOpenReportedAtOnceFindsTheStoredHandle) {
  for (int round = 0; round < 20; ++round) {
    // The start of 30000 makes the view read the duration and seek as soon as it hears of the
    // opening, and both need the handle.
    view_->Open("quick" + std::to_string(round) + ".mp4", 30000);
    Pass(kOpenDelayUs);
    Opened(60000);
    ASSERT_EQ(view_->GetDuration(), 60000) << round;
    ASSERT_EQ(Last().seeks, std::vector<int64_t>{30000}) << round;
  }
}

}  // namespace

namespace {

TEST_F(VideoViewTest, TheBoardsStartUpGivesTheStandAlonePlayerThisView) {
  StartLessonBoards();
  std::unique_ptr<VideoView> made(CreateVideoView(nullptr, nullptr));
  EXPECT_NE(dynamic_cast<VideoViewFormEx*>(made.get()), nullptr);
  // The factory is shared by the whole program, so it is cleared to keep later tests from getting
  // this view.
  SetVideoViewFactory(nullptr);
}

}  // namespace
