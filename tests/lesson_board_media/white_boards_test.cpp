/*
 * Drives a set of white-board pages whose video player is a recording test driver and whose play
 * delay is a hand-advanced timer, so nothing waits for real time. What the page set sends to the
 * other side and what it says of the video arrive through two callbacks, logged in commands_ and
 * video_states_. A video test shows a page, lets the scheduled open run with OpenVideo, then moves
 * the player's position and reads the driver's record. The order matters: the driver has no opened
 * video to play or seek before OpenVideo.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lesson/board/ui/class_video_form_ex.h"
#include "lesson/board/ui/courseware_white_boards.h"
#include "lesson/board/ui/video_board.h"
#include "media_fixture.h"
#include "tests/support/test_delay_timer.h"

namespace {

const char kVideo[] = "https://cdn.example.com/courseware/lesson.mp4";

struct Command {
  CallbackCommandType type;
  int64_t position;
  int page;  // -1 without one
};

class WhiteBoardsTest : public MediaFixture {
protected:
  WhiteBoardsTest() {
    // The raw pointer is taken before the move because the boards then hold the timer; delay_ may
    // be used only while boards_ lives.
    auto delay = std::make_unique<TestDelayTimer>();
    delay_ = delay.get();
    boards_ = std::make_unique<CoursewareWhiteBoards>(kOwnView, true, u"", nullptr,
                                                      std::move(delay));
    // The position is read through the first pointer at once, and the second is null when the
    // command names no page, which is logged as -1.
    boards_->SetCommandCallback([this](CallbackCommandType type, void* first, void* second) {
      commands_.push_back({type, *static_cast<int64_t*>(first),
                           second != nullptr ? *static_cast<int*>(second) : -1});
    });
    boards_->SetVideoStateCallback([this](int state) { video_states_.push_back(state); });
  }

  void Add(int index, const std::string& video = std::string()) {
    CoursewareBoardInfo info;
    info.index = index;
    info.mediaUrl = video;
    boards_->AddBoard(info);
  }
  // White page 0, video page 1, shown at 588 x 432 on page 0.
  void TwoPages() {
    Add(0);
    Add(1, kVideo);
    boards_->ShowBoard(0, true);
    boards_->ResizeBoards(588, 432);
  }
  // Lets the scheduled open reach the player and the player open the video.
  void OpenVideo(int64_t duration_ms) {
    // The open is scheduled, not immediate, so time passes first; only then is there a player for
    // the driver to act on. The posted events carry the result back to this thread.
    Pass(kOpenDelayUs);
    PlayerTestDriver::Open(PlayerTestDriver::Last(), duration_ms);
    QCoreApplication::sendPostedEvents();
  }
  static PlayerTestDriver::Record Player() {
    return PlayerTestDriver::Get(PlayerTestDriver::Last());
  }
  ClassVideoFormEx* Video() const { return boards_->VideoPlayer(); }
  // The cast gives null if the page is of another class.
  VideoBoard* Page(int index) const {
    return qobject_cast<VideoBoard*>(boards_->GetBoardInfo(index).board);
  }

  TestDelayTimer* delay_ = nullptr;
  std::unique_ptr<CoursewareWhiteBoards> boards_;
  std::vector<Command> commands_;
  std::vector<int> video_states_;
};

TEST_F(WhiteBoardsTest, AVideoPageShowsThePlayerAndAWhitePageHidesIt) {
  TwoPages();
  // isVisibleTo asks whether the player would show if the boards did, which works here because the
  // boards themselves are never shown.
  EXPECT_FALSE(Video()->isVisibleTo(boards_.get()));
  boards_->ShowBoard(1, true);
  EXPECT_TRUE(Video()->isVisibleTo(boards_.get()));
  OpenVideo(60000);
  EXPECT_EQ(Player().path, kVideo);
  EXPECT_EQ(Video()->size(), QSize(588, 432));
  boards_->ShowBoard(0, true);
  EXPECT_FALSE(Video()->isVisibleTo(boards_.get()));
}

TEST_F(WhiteBoardsTest, ShowingTheShownPageAgainReopensItsVideoWhereItWas) {
  TwoPages();
  boards_->ShowBoard(1, true);
  OpenVideo(60000);
  Video()->SlotPlay();
  // A position of 12400 ms is remembered as 13000, the next whole second, and the reopened video
  // below seeks to that value.
  PlayerTestDriver::SetPosition(PlayerTestDriver::Last(), 12400);
  Pass(1000000);
  EXPECT_EQ(Page(1)->GetPosition(), 13000) << "the shown page remembers the position";

  boards_->ShowBoard(0, false);
  EXPECT_EQ(boards_->GetShownIndex(), 1) << "own view: the other side's change is only noted";
  EXPECT_EQ(boards_->GetRemoteIndex(), 0);
  // Index -1 names no new page: the remote index stays 0, the local one stays 1, and the shown
  // page's video is opened a second time.
  boards_->ShowBoard(-1, true);
  EXPECT_EQ(boards_->GetRemoteIndex(), 0);
  EXPECT_EQ(boards_->GetLocalIndex(), 1);
  OpenVideo(60000);
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 2);
  EXPECT_EQ(Player().seeks, std::vector<int64_t>{13000});
}

TEST_F(WhiteBoardsTest, PlayVideoOnAnotherPageStartsASecondLater) {
  TwoPages();
  // Playing a video on a page that is not shown switches to it first, so both the shown and the
  // local index become 1.
  boards_->PlayVideo(1, 30000);
  EXPECT_EQ(boards_->GetShownIndex(), 1);
  EXPECT_EQ(boards_->GetLocalIndex(), 1);
  OpenVideo(60000);
  // One millisecond short of the delay nothing may play, and the next one starts it. This timer is
  // apart from the time that Pass moves for the open.
  delay_->Advance(CoursewareWhiteBoards::kDelayedPlayMs - 1);
  EXPECT_EQ(Player().plays, 0);
  delay_->Advance(1);
  EXPECT_EQ(Player().plays, 1);
  EXPECT_EQ(Player().seeks, std::vector<int64_t>{30000});
  ASSERT_FALSE(commands_.empty());
  EXPECT_EQ(commands_.front().type, VideoPlaying);
  EXPECT_EQ(commands_.front().page, 1);
  EXPECT_EQ(commands_.back().position, 30000);
  EXPECT_EQ(video_states_.front(), 0);

  delay_->Advance(5000);
  EXPECT_EQ(Player().plays, 1) << "the delay fires once";
  boards_->PlayVideo(1, 45000);
  EXPECT_EQ(Player().seeks.back(), 45000) << "the shown page plays at once";
}

TEST_F(WhiteBoardsTest, StoppingAPlayingVideoTellsTheOtherSide) {
  TwoPages();
  boards_->ShowBoard(1, true);
  OpenVideo(60000);
  Video()->SlotPlay();
  PlayerTestDriver::SetPosition(PlayerTestDriver::Last(), 8000);
  // Drops the commands sent by the play above, so the count of one below covers the stop alone.
  commands_.clear();
  boards_->StopVideo();
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].type, VideoStopped);
  EXPECT_EQ(commands_[0].position, 8000);
  EXPECT_EQ(video_states_.back(), 2);
  EXPECT_FALSE(Video()->isVisibleTo(boards_.get()));
  // The close is looked for only after this pass, which adds no time.
  Pass(0);
  EXPECT_TRUE(Player().closed);
}

TEST_F(WhiteBoardsTest, UpdateKeepsThePageAndResetEmptiesTheSet) {
  TwoPages();
  CoursewareBoardInfo update;
  update.index = 0;
  update.caption = u"第二页";
  update.drawEnabled = false;
  DrawBoard* page = boards_->GetBoardInfo(0).board;
  boards_->UpdateBoard(update);
  // The update came in without a page, and the call writes the existing one back into the
  // argument.
  EXPECT_EQ(update.board, page);
  EXPECT_EQ(boards_->GetBoardInfo(0).caption, u"第二页");
  EXPECT_EQ(boards_->GetBoardInfo(0).board, page);
  EXPECT_TRUE(page->IsActive());
  // There is no page 7, so the update is ignored and adds nothing.
  update.index = 7;
  boards_->UpdateBoard(update);
  EXPECT_EQ(boards_->GetBoardCount(), 2);

  boards_->ShowBoard(1, true);
  boards_->ResetBoards();
  EXPECT_EQ(boards_->GetBoardCount(), 0);
  // After a reset the three indexes read 0, not -1; that no page is left shows in the count and in
  // the shown info's index of -1.
  EXPECT_EQ(boards_->GetShownIndex(), 0);
  EXPECT_EQ(boards_->GetLocalIndex(), 0);
  EXPECT_EQ(boards_->GetRemoteIndex(), 0);
  EXPECT_EQ(boards_->GetShownBoardInfo().index, -1);
  EXPECT_NE(Video(), nullptr) << "the player stays";
}

// A peer's page may not steer the player to a local file.
TEST_F(WhiteBoardsTest, OnlyWebAddressesBecomeVideos) {
  Add(0, "file:///home/teacher/secret.mp4");
  Add(1, "/etc/passwd");
  for (int index : {0, 1}) {
    boards_->ShowBoard(index, true);
    EXPECT_TRUE(Page(index)->GetVideoUrl().empty());
    EXPECT_FALSE(Video()->isVisibleTo(boards_.get()));
  }
  // Waits out the open delay, since a count of zero before it would prove nothing.
  Pass(kOpenDelayUs);
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 0);
}

}  // namespace
