/*
 * Runs the member strip, the camera chooser and the row menus against a classroom with simulated
 * students and checks both ends: what the widgets show and what the students' clients received.
 * The hub fixture enters the room and calls the panels, which pass part of those calls on to a
 * real strip. The strip and the model fill in as messages arrive, so the tests wait for a
 * condition before they read a row. The member model is a singleton, so its ports are set before
 * each test and cleared after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <json/value.h>

#include <algorithm>
#include <memory>
#include <string>

#include "classroom/classroom_member_manager.h"
#include "classroom/classroom_start_up.h"
#include "classroom/ui/members/class_student_item_form_ex.h"
#include "classroom/ui/members/classroom_member_form_ex.h"
#include "classroom/ui/members/list_of_classroom_camera.h"
#include "classroom/ui/members/right_button_menu_form_ex.h"
#include "classroom/ui/members/stu_camera_item.h"
#include "classroom/ui/video/multi_video_form.h"
#include "classroom_hub_test.h"
#include "e2e_environment.h"
#include "service/api_result.h"
#include "ui_kit/confirmation_pop_up_form.h"

namespace {

using Model = ClassroomMemberManager;

// Panels that note what the window shows and give the member strip's part to a
// real strip, made when the window has reset the member model.
class MemberStripPanels : public FakeClassroomPanels {
public:
  // The strip is created here and filled with blank rows, which take on a student's data later. A
  // test therefore waits for a row's account id to be non-empty before using it.
  void AddEmptyStudentRows(int count) override {
    FakeClassroomPanels::AddEmptyStudentRows(count);
    strip = std::make_unique<ClassroomMemberFormEx>();
    for (int i = 0; i < count; ++i) {
      strip->AddStudentRow(ClassMemberInfo());
    }
  }
  // Uses the strip without a null check, so AddEmptyStudentRows has to come first.
  void SetRoomId(int64_t room_id) override {
    FakeClassroomPanels::SetRoomId(room_id);
    strip->SetRoomId(room_id);
  }
  void OnSpeakCommand(const std::string& accid, int speaking, int hand) override {
    FakeClassroomPanels::OnSpeakCommand(accid, speaking, hand);
    strip->OnSpeakCommand(accid, speaking, hand);
  }

  std::unique_ptr<ClassroomMemberFormEx> strip;
};

class MemberStripE2eTest : public ClassroomHubTest {
protected:
  // Hands the hub fixture these panels in place of its own, so that its calls reach the strip.
  FakeClassroomPanels& Panels() override { return strip_panels_; }

  // The ports go in after the base set-up and before a test enters a room, so the model can
  // already send commands when the first student appears.
  void SetUp() override {
    ClassroomHubTest::SetUp();
    ClassroomMemberManager::GetInstance()->SetPorts(MakeClassroomMemberPorts());
  }

  // Windows go first, while the model and the strip they may refer to still exist. The strip goes
  // last, after the base teardown, because the panels remain in use until then.
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<ConfirmationPopUpForm*>(widget) != nullptr ||
          qobject_cast<ListOfClassroomCamera*>(widget) != nullptr) {
        widget->close();
      }
    }
    // The grid has its own closing call because it refuses a plain close(). There may be no grid
    // at all, hence the null check.
    if (MultiVideoForm* grid = MultiVideoForm::GetVideoWindow()) {
      grid->CloseVideoWindow();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Empty ports keep the singleton from calling into this test's classroom once it is over.
    ClassroomMemberManager::GetInstance()->SetPorts(ClassroomMemberPorts());
    ClassroomHubTest::TearDown();
    strip_panels_.strip.reset();
  }

  // Rows change places, for instance when a raised hand moves a student to the front, so a row is
  // looked up by account each time. Null means there is no strip or no such student.
  ClassStudentItemFormEx* Row(const std::string& accid) const {
    ClassroomMemberFormEx* strip = strip_panels_.strip.get();
    for (int i = 0; strip != nullptr && i < strip->RowCount(); ++i) {
      if (strip->RowAt(i)->GetAccountId() == accid) {
        return strip->RowAt(i);
      }
    }
    return nullptr;
  }

  // Counts the tips that are visible now, so an earlier one left open is still included.
  static int ShownTips() {
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      shown += qobject_cast<ConfirmationPopUpForm*>(widget) && widget->isVisible() ? 1 : 0;
    }
    return shown;
  }

  // The class-room commands a student heard from the teacher.
  static std::vector<int> HeardCommands(const std::string& accid) {
    std::vector<int> heard;
    for (const Json::Value& student : ClassStudents()) {
      if (student["accid"].asString() != accid) {
        continue;
      }
      for (const Json::Value& command : student["commands"]) {
        // A student's channel may also carry commands about others; those that name this student's
        // own account are kept.
        if (command["data"]["uid"].asString() == accid) {
          heard.push_back(command["data"]["command"].asInt());
        }
      }
    }
    return heard;
  }

  // The lesson commands that open a student's video, as the students' channels brought them.
  static int Invitations() {
    int invitations = 0;
    for (const Json::Value& student : ClassStudents()) {
      // The comma closes the id: "54:100," is not found in a text for user 1001, which reads
      // "54:1001,".
      const std::string opening = "54:" + student["user_id"].asString() + ",";
      for (const Json::Value& text : student["texts"]) {
        // A text adds one at most, however often the opening occurs in it.
        invitations += text.asString().find(opening) != std::string::npos ? 1 : 0;
      }
    }
    return invitations;
  }

  MemberStripPanels strip_panels_;
};

TEST_F(MemberStripE2eTest, AStudentRaisesAHandIsAllowedAndSpeaks) {
  const int64_t room_id = EnterWithStudents(3);
  ASSERT_GT(room_id, 0);
  ClassroomMemberFormEx* strip = strip_panels_.strip.get();
  ASSERT_NE(strip, nullptr);
  // The third row being filled shows that the students have arrived, and the test takes the one in
  // that last place.
  ASSERT_TRUE(WaitUntil([strip] { return !strip->RowAt(2)->GetAccountId().empty(); }));
  const std::string student = strip->RowAt(2)->GetAccountId();

  Act(student, room_id, "hand_up");
  // The row is looked up again on each try, since raising the hand moves it while the test waits.
  ASSERT_TRUE(WaitUntil([&] { return Row(student)->GetSpeakState() == Model::kHandRaised; }));
  EXPECT_EQ(strip->RowAt(0)->GetAccountId(), student);  // ahead of the silent ones
  // The menu is shown before Menu() is asked for its buttons.
  Row(student)->ShowMenu();
  Row(student)->Menu()->AllowButton()->click();

  // The student's client hears the teacher and says it speaks.
  EXPECT_TRUE(WaitUntil([&] { return strip->GetSpeakingCount() == 1; }))
      << ToCompactJson(ClassStudents());
  EXPECT_EQ(Row(student)->GetSpeakState(), Model::kMaySpeak);
  const std::vector<int> heard = HeardCommands(student);
  // Other commands may have reached the student too, so the test asks whether 11 is among them and
  // not whether it is the only one.
  EXPECT_NE(std::find(heard.begin(), heard.end(), 11), heard.end());
  EXPECT_EQ(Model::GetInstance()->GetMember(student).speakState, Model::kMaySpeak);
}

TEST_F(MemberStripE2eTest, EightVideosOpenAndANinthIsRefused) {
  const int64_t room_id = EnterWithStudents(9);
  ASSERT_GT(room_id, 0);
  ClassroomMemberFormEx* strip = strip_panels_.strip.get();
  ASSERT_TRUE(WaitUntil([strip] { return !strip->RowAt(8)->GetAccountId().empty(); }));

  strip->ClassVideoButton()->click();
  ListOfClassroomCamera* chooser = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<ListOfClassroomCamera*>(widget)) {
      chooser = found;
    }
  }
  ASSERT_NE(chooser, nullptr);
  const std::vector<StuCameraItem*> rows = chooser->AllRows();
  ASSERT_EQ(rows.size(), 9u);
  for (size_t i = 0; i < 8; ++i) {
    rows[i]->CheckButton()->click();
  }
  // The ninth click goes over the limit: one tip appears and the row stays unticked.
  rows[8]->CheckButton()->click();
  EXPECT_EQ(ShownTips(), 1);
  EXPECT_FALSE(rows[8]->IsTicked());
  ASSERT_EQ(chooser->SelectedRows().size(), 8u);
  // Copied by value before the chooser closes, since the row it comes from is destroyed with the
  // window.
  const ClassMemberInfo ninth = rows[8]->GetMemberInfo();
  // A baseline, so that the checks below count the invitations sent from here on.
  const int before = Invitations();
  chooser->OpenButton()->click();  // the chooser and its rows go

  // The eight are invited (their clients may already answer) and hear it.
  ASSERT_TRUE(WaitUntil([before] { return Invitations() == before + 8; }))
      << ToCompactJson(ClassStudents());
  const std::vector<ClassMemberInfo> videos = Model::GetInstance()->GetVideoMembers();
  ASSERT_EQ(videos.size(), 8u);
  for (const ClassMemberInfo& member : videos) {
    // The exact status depends on how fast each client answers, so anything but closed is
    // accepted.
    EXPECT_NE(member.videoStatus, Model::kVideoClosed) << member.accountId;
    EXPECT_NE(member.accountId, ninth.accountId);
  }

  // The ninth from its own menu: every place is taken.
  Row(ninth.accountId)->ShowMenu();
  Row(ninth.accountId)->Menu()->VideoButton()->click();
  // The tip from the chooser is still open, so the refusal from the menu makes two.
  EXPECT_TRUE(WaitUntil([] { return ShownTips() == 2; }));
  EXPECT_EQ(Model::GetInstance()->GetMember(ninth.accountId).videoStatus, Model::kVideoClosed);
  // The refused student must not have been sent an invitation either.
  EXPECT_EQ(Invitations(), before + 8);
}

}  // namespace
