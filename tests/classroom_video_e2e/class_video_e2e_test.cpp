/*
 * Runs the class video grid against the demo class room, from opening the students' videos to the
 * patterns drawn in the cells. The fixture puts the program's real ports into the shared member
 * model after the base set-up, and empties them before the base tear-down. The test fills the grid
 * with eight students, then invites a ninth and checks the tip, the model and the room's own
 * student list.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "classroom/classroom_member_manager.h"
#include "classroom_hub_test.h"
#include "classroom/ui/video/magnify_video_form.h"
#include "classroom/ui/video/multi_video_form.h"
#include "classroom/ui/video/multi_video_item.h"
#include "classroom/ui/video/remote_video_label.h"
#include "test_pattern_share.h"
#include "ui_kit/confirmation_pop_up_form.h"

namespace {

// Looks for a visible pop-up of this type and does not read its text, so one left open by an
// earlier step would count too.
bool CeilingTipShown() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<ConfirmationPopUpForm*>(widget) != nullptr && widget->isVisible()) {
      return true;
    }
  }
  return false;
}

// The group-class window in the demo class room, with the member model on the
// program's ports.
class ClassVideoE2eTest : public ClassroomHubTest {
protected:
  void SetUp() override {
    ClassroomHubTest::SetUp();
    Members()->SetPorts(MakeClassroomMemberPorts());
  }

  void TearDown() override {
    if (MultiVideoForm* grid = MultiVideoForm::GetVideoWindow()) {
      grid->CloseVideoWindow();
    }
    if (MagnifyVideoForm* magnify = MagnifyVideoForm::GetMagnifyWindow()) {
      magnify->close();
    }
    // Deletes the closed windows now, before the model loses its ports and the base class takes
    // the room down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Members()->SetPorts(ClassroomMemberPorts());
    ClassroomHubTest::TearDown();
  }

  static ClassroomMemberManager* Members() { return ClassroomMemberManager::GetInstance(); }
};

TEST_F(ClassVideoE2eTest, EightOpenedVideosShowEightPatternsAndANinthIsRefused) {
  ASSERT_GT(EnterWithStudents(9), 0);
  window_->SlotStartCourse();
  ASSERT_TRUE(WaitUntil([this] { return window_ && window_->IsClassStarted(); }));
  std::vector<std::string> user_ids;
  for (const auto& [account, member] : Members()->GetMembers()) {
    user_ids.push_back(member.userId);
  }
  std::sort(user_ids.begin(), user_ids.end());
  // The ids are sorted as strings, so the ninth is the last in that order. The same order is later
  // expected in the cells.
  const std::string ninth = user_ids.back();
  user_ids.pop_back();

  // As the camera chooser opens them.
  MultiVideoForm* grid = MultiVideoForm::ShowVideoWindow(MultiVideoForm::NeedsVideoLoading());
  Members()->OpenVideos(user_ids);
  const QList<MultiVideoItem*> cells = grid->Cells();
  // A cell passes once its video is on and at least 5% of its label shows the pattern belonging to
  // its uid. The lambda is polled, so it only reads.
  auto all_patterns = [&] {
    for (MultiVideoItem* cell : cells) {
      if (cell->State() != ClassroomMemberManager::kVideoOn ||
          ShareOfPatternBar(cell->VideoLabel(), cell->Member().agoraUid) < 0.05) {
        return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(WaitUntil(all_patterns)) << Members()->CountUsedVideoSlots();
  std::vector<std::string> shown;
  for (MultiVideoItem* cell : cells) {
    shown.push_back(cell->Member().userId);
    EXPECT_EQ(cell->Member().agoraUid, std::stoul(cell->Member().userId));
  }
  EXPECT_EQ(shown, user_ids);
  // Eight cells fill four cell heights, below the title and one extra pixel.
  EXPECT_EQ(grid->height(), MultiVideoForm::kTitleHeight + 1 + 4 * MultiVideoForm::kCellHeight);

  // No ninth place: the pop-up says so and the grid stays as it was.
  Members()->SetVideoStatus(ninth, ClassroomMemberManager::kInviting,
                            ClassroomMemberManager::kTeacherSide, false);
  // The tip may appear a little later, so it is waited for; the counts after it are then read with
  // the refusal already done.
  EXPECT_TRUE(WaitUntil(&CeilingTipShown));
  EXPECT_EQ(Members()->CountUsedVideoSlots(), 8);
  EXPECT_EQ(Members()->GetVideoMembers().size(), 8u);
  // Only the eight were asked for their camera.
  for (const Json::Value& student : ClassStudents()) {
    const std::string user_id = student["user_id"].asString();
    const bool opened = std::find(user_ids.begin(), user_ids.end(), user_id) != user_ids.end();
    // An opened student has exactly one media entry and the ninth none, which shows that the
    // refused invitation did not reach the room.
    EXPECT_EQ(student["media"].size(), opened ? 1u : 0u) << user_id;
  }
  // The tear-down closes the grid and the magnify window but not this pop-up, so the test closes
  // it itself.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<ConfirmationPopUpForm*>(widget) != nullptr) {
      widget->close();
    }
  }
}

}  // namespace
