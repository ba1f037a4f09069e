/*
 * Drives the camera chooser window through real clicks against a member model of its own, then
 * reads the result back from the rows, the labels and the calls the room recorded. A student may
 * have a row in the full list, which carries the tick, and another in the chosen list, and the
 * tests check that both stay in step with the count label. Changes come from two sides: clicks on
 * rows and buttons, and status changes, arrivals and departures in the model. At most eight
 * students can be chosen. Closed windows and removed rows may wait for a deferred delete, so some
 * tests flush those events before looking.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "classroom/ui/members/classroom_member_form_ex.h"
#include "classroom/ui/members/list_of_classroom_camera.h"
#include "classroom/ui/members/stu_camera_item.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "member_test_room.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/s_toast.h"

namespace {

using Model = ClassroomMemberManager;

class CameraChooserTest : public ::testing::Test {
protected:
  // The body runs before the members are destroyed, so the windows are closed while the model they
  // point to still exists.
  ~CameraChooserTest() override { MemberTestRoom::CloseTopLevels(); }

  // The chooser gets no parent and is tracked by a QPointer, so a test can see it turn null once
  // the window has deleted itself.
  ListOfClassroomCamera* Open() {
    chooser = new ListOfClassroomCamera(&room.model, room.Ports());
    chooser->Create();
    chooser->show();
    return chooser;
  }

  // Keeps the order of the rows, so comparing the result checks the order as well as the
  // membership.
  static std::vector<std::string> Ids(const std::vector<StuCameraItem*>& rows) {
    std::vector<std::string> ids;
    for (const StuCameraItem* row : rows) {
      ids.push_back(row->GetMemberInfo().userId);
    }
    return ids;
  }

  // The ids come in the order of the full list, not in the order of the clicks; SelectedRows() is
  // where the click order can be seen.
  std::vector<std::string> Ticked() const {
    std::vector<StuCameraItem*> rows;
    for (StuCameraItem* row : chooser->AllRows()) {
      if (row->IsTicked()) {
        rows.push_back(row);
      }
    }
    return Ids(rows);
  }

  // Searches by user id because rows come and go. The result is null when the student has no row,
  // which the departure tests rely on, so other callers must pick a student who is present.
  StuCameraItem* AllRow(int i) const {
    for (StuCameraItem* row : chooser->AllRows()) {
      if (row->GetMemberInfo().userId == MemberTestRoom::Student(i).userId) {
        return row;
      }
    }
    return nullptr;
  }

  static void ClickRow(StuCameraItem* row) {
    // The point lies two pixels in from the right edge and the top. The event is sent straight to
    // the row, so Qt does not look for a child widget under that point, and the click has been
    // handled when sendEvent returns.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(row->width() - 2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &press);
  }

  // The text the label has after a change in the selection, with the limit of eight written out.
  // The text on opening comes from another literal, which the first test formats itself.
  QString CountText(int count) const {
    return GetLiteralText("yi_selected") + QString::number(count) + "/8" +
           GetLiteralText("some_wei");
  }

  // The video invitations the member model sent, by user id.
  std::vector<int64_t> Invited() const {
    std::vector<int64_t> ids;
    for (const auto& [type, id] : room.commands) {
      // Command 54 is the one that opens a student's video; the others in the record, such as
      // those that close one, are passed over.
      if (type == 54) {
        ids.push_back(id);
      }
    }
    return ids;
  }

  // Declared ahead of the chooser pointer and destroyed after the fixture's destructor body, so
  // the model outlives the windows.
  MemberTestRoom room;
  QPointer<ListOfClassroomCamera> chooser;
};

TEST_F(CameraChooserTest, OpensWithTheStudentsWhoseVideoIsOnTicked) {
  room.Enter(0, 6);
  room.SetVideo(0, Model::kVideoOn);
  room.SetVideo(2, Model::kCameraOff);
  room.SetVideo(3, Model::kInviting);
  room.SetVideo(4, Model::kEnlarged);
  room.SetVideo(5, Model::kVideoOn);
  Open();
  EXPECT_EQ(chooser->AllRows().size(), 6u);
  // Video on and camera off both count as an open video, so 0, 2 and 5 are ticked. Student 3 is
  // still invited and 4 is enlarged, and neither is ticked beforehand.
  EXPECT_EQ(Ticked(), (std::vector<std::string>{"1000", "1002", "1005"}));
  EXPECT_EQ(Ids(chooser->SelectedRows()), (std::vector<std::string>{"1000", "1002", "1005"}));
  EXPECT_EQ(chooser->SelectedCountLabel()->text(),
            QString::fromStdU16String(FormatWString(GetLiteralTextW("selected_some_wei"), 3, 8)));
  EXPECT_EQ(AllRow(0)->NameLabel()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(AllRow(0)->RemoveButton()->isHidden());
  EXPECT_TRUE(chooser->SelectedRows()[0]->CheckButton()->isHidden());

  // Opening without choosing the invited and enlarged students again closes them.
  chooser->OpenButton()->click();
  // GetMember takes the account id, here "s3", while the rows and SetVideoStatus go by the user
  // id, "1003" for the same student.
  EXPECT_EQ(room.model.GetMember("s3").videoStatus, Model::kVideoClosed);
  EXPECT_EQ(room.model.GetMember("s4").videoStatus, Model::kVideoClosed);
  EXPECT_EQ(room.model.GetMember("s0").videoStatus, Model::kVideoOn);
}

TEST_F(CameraChooserTest, OpeningHandsTheChosenInTheirOrderAndCloses) {
  room.Enter(0, 10);
  Open();
  // The clicks are deliberately out of list order and leave out 4 and 6, so a result sorted by id
  // or by row would fail.
  for (int i : {5, 1, 7, 0, 2, 9, 3, 8}) {
    ClickRow(AllRow(i));
  }
  EXPECT_EQ(chooser->SelectedCountLabel()->text(), CountText(8));
  room.needs_loading = false;
  chooser->OpenButton()->click();
  // One entry means the video window was asked for once; its value is the delay flag, false
  // because no loading is needed.
  EXPECT_EQ(room.grid_shown, (std::vector<bool>{false}));
  EXPECT_EQ(Invited(), (std::vector<int64_t>{1005, 1001, 1007, 1000, 1002, 1009, 1003, 1008}));
  // No event loop runs in the test, so the deferred delete has to be delivered by hand before the
  // pointer can turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(chooser.isNull());
}

TEST_F(CameraChooserTest, NothingChosenShowsTheToastAndStaysOpen) {
  room.Enter(0, 2);
  Open();
  chooser->OpenButton()->click();
  EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(),
            GetLiteralText("select_students_need_turn_on"));
  // Neither the window port nor the command port was called, so the refusal comes before anything
  // reaches the students.
  EXPECT_TRUE(room.grid_shown.empty());
  EXPECT_TRUE(room.commands.empty());
  ASSERT_FALSE(chooser.isNull());
  EXPECT_TRUE(chooser->isVisible());
}

TEST_F(CameraChooserTest, ANinthStudentIsRefusedAndUnticked) {
  room.Enter(0, 9);
  Open();
  for (int i = 0; i < 8; ++i) {
    ClickRow(AllRow(i));
  }
  // The eighth student still fits: the tip belongs to the ninth click and not to reaching the
  // limit.
  ASSERT_TRUE(MemberTestRoom::Shown<ConfirmationPopUpForm>().empty());
  ClickRow(AllRow(8));
  const auto tips = MemberTestRoom::Shown<ConfirmationPopUpForm>();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0]->ContentLabel()->text(), GetLiteralText("number_videos_reached_ceiling_want"));
  EXPECT_FALSE(AllRow(8)->IsTicked());
  EXPECT_EQ(chooser->SelectedRows().size(), 8u);
  EXPECT_EQ(chooser->SelectedCountLabel()->text(), CountText(8));

  // The radio button of the refused row is refused alike.
  AllRow(8)->CheckButton()->click();
  EXPECT_FALSE(AllRow(8)->IsTicked());
  // The first tip is still open, so the second refusal brings the count to two.
  EXPECT_EQ(MemberTestRoom::Shown<ConfirmationPopUpForm>().size(), 2u);
}

TEST_F(CameraChooserTest, AChosenStudentsNewStatusIsNoNinth) {
  room.Enter(0, 8);
  for (int i = 0; i < 8; ++i) {
    room.SetVideo(i, Model::kVideoOn);
  }
  Open();
  ASSERT_EQ(chooser->SelectedRows().size(), 8u);
  // With eight of eight chosen, a new status for one of them reaches the chooser from the model.
  // Taking it for a new choice would bring up the tip or untick the row.
  room.model.SetVideoStatus("1003", Model::kCameraOff, Model::kStudentReport, false);
  EXPECT_TRUE(MemberTestRoom::Shown<ConfirmationPopUpForm>().empty());
  EXPECT_EQ(chooser->SelectedRows().size(), 8u);
  EXPECT_TRUE(AllRow(3)->IsTicked());
  // A click on the radio button of a ticked row leaves it ticked.
  AllRow(3)->CheckButton()->click();
  EXPECT_TRUE(AllRow(3)->IsTicked());
  EXPECT_TRUE(MemberTestRoom::Shown<ConfirmationPopUpForm>().empty());
}

TEST_F(CameraChooserTest, RowsTickUntickAndRemove) {
  room.Enter(0, 3);
  Open();
  ClickRow(AllRow(1));
  EXPECT_EQ(Ticked(), (std::vector<std::string>{"1001"}));
  // A second click on the row itself unticks it, unlike a click on the radio button of a ticked
  // row.
  ClickRow(AllRow(1));
  EXPECT_TRUE(Ticked().empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(chooser->SelectedRows().empty());
  EXPECT_EQ(chooser->SelectedCountLabel()->text(), CountText(0));

  ClickRow(AllRow(2));
  // Removing the row from the chosen list must also clear the tick in the full list, or the two
  // would disagree.
  chooser->SelectedRows()[0]->RemoveButton()->click();
  EXPECT_TRUE(Ticked().empty());
  EXPECT_TRUE(chooser->SelectedRows().empty());
  // A click on a chosen row outside its buttons does nothing.
  ClickRow(AllRow(0));
  ClickRow(chooser->SelectedRows()[0]);
  EXPECT_EQ(chooser->SelectedRows().size(), 1u);
}

TEST_F(CameraChooserTest, FollowsArrivalsDeparturesAndClosedVideos) {
  room.Enter(0, 3);
  room.SetVideo(0, Model::kVideoOn);
  Open();
  ClickRow(AllRow(1));
  // Students 3 and 4 arrive while the window is open, which makes five rows out of three.
  room.Enter(3, 2);
  EXPECT_EQ(chooser->AllRows().size(), 5u);

  // A ticked student whose video is not open yet leaves the class.
  room.model.MemberLeave("s1");
  EXPECT_EQ(AllRow(1), nullptr);
  EXPECT_EQ(Ids(chooser->SelectedRows()), (std::vector<std::string>{"1000"}));
  EXPECT_EQ(chooser->SelectedCountLabel()->text(), CountText(1));

  // The model closes a video: the student is unticked and leaves the chosen list.
  room.model.SetVideoStatus("1000", Model::kVideoClosed, Model::kTeacherSide, false);
  EXPECT_TRUE(Ticked().empty());
  EXPECT_TRUE(chooser->SelectedRows().empty());
  // A video the model opens is ticked.
  room.SetVideo(4, Model::kVideoOn);
  EXPECT_EQ(Ticked(), (std::vector<std::string>{"1004"}));
}

TEST_F(CameraChooserTest, AStudentLeavingWhileInvitedTakesBothRows) {
  room.Enter(0, 3);
  Open();
  ClickRow(AllRow(1));
  // The student is already chosen when the invitation arrives, so the id must appear once in the
  // chosen list and not twice.
  room.SetVideo(1, Model::kInviting);
  EXPECT_TRUE(MemberTestRoom::Shown<ConfirmationPopUpForm>().empty());
  EXPECT_EQ(Ids(chooser->SelectedRows()), (std::vector<std::string>{"1001"}));
  room.model.MemberLeave("s1");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(AllRow(1), nullptr);
  EXPECT_TRUE(chooser->SelectedRows().empty());
  EXPECT_EQ(chooser->SelectedCountLabel()->text(), CountText(0));
  // With the chosen list empty again, opening must not invite the student who left.
  chooser->OpenButton()->click();
  EXPECT_TRUE(room.model.GetVideoMembers().empty());
}

TEST_F(CameraChooserTest, TheClassVideoButtonOpensOneChooserAtATime) {
  room.Enter(0, 1);
  ClassroomMemberFormEx list(&room.model, room.Ports());
  list.ClassVideoButton()->click();
  // The second click finds the first chooser still open and must not add another.
  list.ClassVideoButton()->click();
  auto open = MemberTestRoom::Shown<ListOfClassroomCamera>();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->AllRows().size(), 1u);
  open[0]->SlotClose();
  // The closed window has to be really gone before the button is tried again, which shows that the
  // list lets go of the old chooser.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(MemberTestRoom::Shown<ListOfClassroomCamera>().empty());
  list.ClassVideoButton()->click();
  EXPECT_EQ(MemberTestRoom::Shown<ListOfClassroomCamera>().size(), 1u);
}

}  // namespace
