/*
 * Checks how an enlarged student moves between a grid cell and the single magnify window, and what
 * happens when the student or the grid goes away meanwhile. A click in a cell changes the status
 * in the model, and both windows follow it. The fake chat channel records which window each
 * student's picture is drawn into, so the tests can compare it with the label's window id.
 */
#include <QPushButton>

#include "classroom/ui/video/magnify_video_form.h"
#include "classroom/ui/video/multi_video_item.h"
#include "classroom/ui/video/remote_video_label.h"
#include "video_grid_fixture.h"

namespace {

using Model = ClassroomMemberManager;

int Status(const VideoGridTest& /*test*/, const std::string& account) {
  return ClassroomMemberManager::GetInstance()->GetMember(account).videoStatus;
}

TEST_F(VideoGridTest, EnlargingSwapsTheStudentsBetweenTheGridAndTheMagnifyWindow) {
  Open({0, 1});
  Cell(0)->ZoomButton()->click();
  MagnifyVideoForm* magnify = MagnifyVideoForm::GetMagnifyWindow();
  ASSERT_NE(magnify, nullptr);
  EXPECT_TRUE(magnify->isVisible());
  EXPECT_EQ(magnify->GetUserId(), UserId(0));
  // The name before :: is looked up among types and namespaces, so this finds the alias although
  // the fixture also has a Model() method.
  EXPECT_EQ(Status(*this, Account(0)), Model::kEnlarged);
  EXPECT_EQ(Cell(0)->State(), Model::kEnlarged);
  EXPECT_TRUE(Cell(0)->MagnifyCover()->isVisibleTo(Cell(0)));
  EXPECT_EQ(chat_->DrawnInto(Uid(0)), magnify->VideoLabel()->GetVideoWinId());

  // A second student enlarged sends the first back to its cell first.
  Cell(1)->ZoomButton()->click();
  // The same window is reused for the second student, so one student at a time is enlarged.
  EXPECT_EQ(MagnifyVideoForm::GetMagnifyWindow(), magnify);
  EXPECT_EQ(magnify->GetUserId(), UserId(1));
  EXPECT_EQ(Status(*this, Account(0)), Model::kVideoOn);
  EXPECT_EQ(Status(*this, Account(1)), Model::kEnlarged);
  EXPECT_EQ(Cell(0)->State(), Model::kVideoOn);
  EXPECT_FALSE(Cell(0)->MagnifyCover()->isVisibleTo(Cell(0)));
  EXPECT_EQ(chat_->DrawnInto(Uid(0)), Cell(0)->VideoLabel()->GetVideoWinId());
  EXPECT_EQ(chat_->DrawnInto(Uid(1)), magnify->VideoLabel()->GetVideoWinId());

  // Zooming in returns the student and leaves an empty, hidden window.
  magnify->ZoomInButton()->click();
  EXPECT_FALSE(magnify->isVisible());
  EXPECT_TRUE(magnify->GetUserId().empty());
  EXPECT_EQ(Status(*this, Account(1)), Model::kVideoOn);
  EXPECT_EQ(Cell(1)->State(), Model::kVideoOn);
  EXPECT_EQ(chat_->DrawnInto(Uid(1)), Cell(1)->VideoLabel()->GetVideoWinId());
}

TEST_F(VideoGridTest, AStudentLeavingWhileEnlargedEmptiesTheMagnifyWindowAndTheCell) {
  Open({0, 1});
  Cell(1)->ZoomButton()->click();
  MagnifyVideoForm* magnify = MagnifyVideoForm::GetMagnifyWindow();
  ASSERT_NE(magnify, nullptr);
  // A marker text stands in for a picture, so that clearing the label can be seen.
  magnify->VideoLabel()->setText("last frame");

  Model()->MemberLeave(Account(1));
  EXPECT_FALSE(magnify->isVisible());
  EXPECT_TRUE(magnify->GetUserId().empty());
  EXPECT_TRUE(magnify->VideoLabel()->text().isEmpty());
  EXPECT_EQ(Dealt()[0].first, UserId(0));
  EXPECT_EQ(Dealt()[1].second, Model::kVideoClosed);
  // Zero means the student's picture is drawn into no window.
  EXPECT_EQ(chat_->DrawnInto(Uid(1)), 0);
  // The zoom-in button of an empty window sends no one back.
  const size_t calls = chat_->calls.size();
  magnify->ZoomInButton()->click();
  EXPECT_EQ(Status(*this, Account(0)), Model::kVideoOn);
  EXPECT_EQ(chat_->calls.size(), calls);
}

TEST_F(VideoGridTest, NothingOfTheGridIsTouchedAfterItClosedWithAStudentEnlarged) {
  // The invitation comes first, so student 2 takes cell 0 and student 0 takes cell 1, the one
  // enlarged below.
  Invite({2});
  Open({0});
  Cell(1)->ZoomButton()->click();
  MagnifyVideoForm* magnify = MagnifyVideoForm::GetMagnifyWindow();
  ASSERT_NE(magnify, nullptr);
  // Portrait requests have to be outstanding here, or the loop at the end would have nothing to
  // answer.
  ASSERT_FALSE(fetches_.empty());
  window_->CloseVideoWindow();
  Settle();
  ASSERT_TRUE(window_.isNull());
  EXPECT_FALSE(magnify->isVisible());
  // Notices, the enlarged student's return and portraits after the grid is gone.
  magnify->ShowMember(Model()->GetMember(Account(0)));
  magnify->ZoomInButton()->click();
  Model()->MemberLeave(Account(0));
  Model()->MemberLeave(Account(2));
  for (const auto& fetch : fetches_) {
    // The answers arrive after the cells that asked for them are gone, and must not reach them.
    fetch.second("/nonexistent.png");
  }
  Settle();
  EXPECT_EQ(MultiVideoForm::GetVideoWindow(), nullptr);
}

}  // namespace
