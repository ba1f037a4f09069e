/*
 * Exercises the team member pop-up, its single rows and the dialog that invites contacts into a
 * team, with the test playing the other end of the frame exchange. A query leaves through the
 * controllers, the fixture answers it with hand-built JSON, and the checks read the widgets that
 * result. The dialog tests run the opposite way: they work check boxes and buttons, then inspect
 * the frame sent. The controllers are process-wide singletons, so the list tests each use team ids
 * of their own.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "im/model/message_view_controller.h"
#include "im/model/session_controller.h"
#include "im/ui/team/add_members_form_ex.h"
#include "im/ui/team/member_item_form.h"
#include "im/ui/team/member_list_form.h"
#include "im_session_fixture.h"
#include "tests/support/wait_until.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/msg_box.h"

namespace {

// Neither cast is checked, so every layout item has to hold a MemberItemForm; a spacer among them
// would give a null row.
std::vector<std::string> RowAccounts(const FlowLayout* layout) {
  std::vector<std::string> accounts;
  for (int i = 0; i < layout->count(); ++i) {
    accounts.push_back(qobject_cast<MemberItemForm*>(layout->itemAt(i)->widget())->GetAccid());
  }
  return accounts;
}

// Same result for a list widget, whose rows are the widgets set on its items, read from top to
// bottom.
std::vector<std::string> RowAccounts(const QListWidget* list) {
  std::vector<std::string> accounts;
  for (int i = 0; i < list->count(); ++i) {
    accounts.push_back(qobject_cast<MemberItemForm*>(list->itemWidget(list->item(i)))->GetAccid());
  }
  return accounts;
}

// Callers use the result at once, so the index has to name an existing row.
MemberItemForm* RowAt(const QListWidget* list, int index) {
  return qobject_cast<MemberItemForm*>(list->itemWidget(list->item(index)));
}

// The confirmation box on the screen, or null.
MsgBox* OpenMsgBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Hidden windows are listed as well, so the visibility check keeps a closed box that still
    // exists from counting as open.
    if (auto* box = qobject_cast<MsgBox*>(widget); box != nullptr && box->isVisible()) {
      return box;
    }
  }
  return nullptr;
}

class TeamMemberTest : public ImSessionTest {
protected:
  // The team's own query of that type: lists of earlier tests may still be
  // sending theirs, which stay unanswered.
  static Json::Value WaitQuery(const std::string& type, const std::string& team_id) {
    // Frames of the same type for other teams are taken and dropped. A null value ends the loop
    // and goes back to the caller; testing it first matters because indexing a null Json::Value
    // turns it into an object.
    Json::Value query = WaitSent(type);
    while (!query.isNull() && query["tid"].asString() != team_id) {
      query = WaitSent(type);
    }
    return query;
  }

  // Answers the team-members query the list sent.
  static void AnswerMembers(const std::string& team_id, const std::vector<std::string>& accounts) {
    Json::Value answer;
    answer["code"] = 200;
    answer["tid"] = team_id;
    answer["count"] = static_cast<int>(accounts.size());
    // Set explicitly so that an empty account list is sent as an empty array and not as null.
    answer["members"] = Json::Value(Json::arrayValue);
    for (const std::string& accid : accounts) {
      Json::Value member;
      member["tid"] = team_id;
      member["accid"] = accid;
      answer["members"].append(member);
    }
    Answer(WaitQuery("query_team_members", team_id), "team_members", answer);
  }

  // The IM model learns who created the team.
  static void AnswerTeamInfo(const std::string& team_id, const std::string& creator) {
    // The query goes first, since the reply answers a frame that has been sent. Callers build
    // their list only after this returns, because the quit question depends on the creator.
    SessionController::GetInstance()->QueryTeamInfo(team_id);
    Json::Value answer;
    answer["code"] = 200;
    answer["tid"] = team_id;
    answer["info"]["tid"] = team_id;
    answer["info"]["name"] = "一班";
    answer["info"]["valid"] = 1;
    answer["info"]["creator"] = creator;
    answer["info"]["member_count"] = 2;
    Answer(WaitQuery("query_team_info", team_id), "team_info", answer);
    Settle();
  }
};

TEST_F(TeamMemberTest, EachMemberNotificationOfTheTeamRebuildsTheRows) {
  MemberListForm list("team_rows");
  // The test has asked for nothing yet: creating the list is what sends this first query.
  AnswerMembers("team_rows", {"stu01", "stu02"});
  ASSERT_TRUE(WaitUntil([&] { return list.RowLayout()->count() == 2; }));
  SessionController::GetInstance()->QueryTeamMembers("team_rows");
  AnswerMembers("team_rows", {"stu03", "stu01"});
  // Both answers hold two members, so the count cannot tell the new rows from the old ones; the
  // first account can.
  ASSERT_TRUE(WaitUntil([&] { return RowAccounts(list.RowLayout()).front() == "stu03"; }));
  EXPECT_EQ(RowAccounts(list.RowLayout()), (std::vector<std::string>{"stu03", "stu01"}));

  MessageViewController::GetInstance()->NotifyTeamMembers("team_other", {"stu09"});
  EXPECT_EQ(RowAccounts(list.RowLayout()), (std::vector<std::string>{"stu03", "stu01"}));
  // An empty member list is a valid notification and clears the rows. It is checked without
  // waiting, as the rows change within the call.
  MessageViewController::GetInstance()->NotifyTeamMembers("team_rows", {});
  EXPECT_EQ(list.RowLayout()->count(), 0);
}

TEST_F(TeamMemberTest, TheAddMemberBarHandsOverTheMembersOnRelease) {
  MemberListForm list("team_add");
  MessageViewController::GetInstance()->NotifyTeamMembers("team_add", {"stu01", "stu02"});
  // isHidden tells the bar's own state, while isVisible would be false for any child of a list not
  // yet shown.
  EXPECT_TRUE(list.AddMemberBar()->isHidden());
  std::vector<std::string> heard;
  list.show();
  // Without a callback the release only hides the pop-up.
  Release(list.AddMemberBar());
  EXPECT_FALSE(list.isVisible());

  // Flattens the call into one vector, team id first and then the accounts in row order, so a
  // single comparison covers both arguments.
  list.SetAddMemberCallback([&heard](std::string team_id, std::vector<std::string> accounts) {
    heard.push_back(team_id);
    heard.insert(heard.end(), accounts.begin(), accounts.end());
  });
  list.show();
  LeftPress(list.AddMemberBar());
  // The press alone must not hand anything over; the callback belongs to the release.
  EXPECT_TRUE(heard.empty());
  Release(list.AddMemberBar());
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(heard, (std::vector<std::string>{"team_add", "stu01", "stu02"}));
}

TEST_F(TeamMemberTest, TheQuitBarLeavesOrDismissesAfterConfirmation) {
  // One pass through the quit bar: who created the team, which button answers the box, the
  // question expected and the frame type that should follow, empty for none.
  struct Case {
    std::string team_id;
    std::string creator;
    bool confirm;
    QString question;
    std::string frame;
  };
  // The creator picks the wording and the frame: kTeacher as creator gives the dismiss question
  // and team_dismiss, teacher02 gives the leave question and team_leave.
  const std::vector<Case> cases = {
      {"team_quit_own", kTeacher, true, QStringLiteral("确定要解散群聊吗？"), "team_dismiss"},
      {"team_quit_other", "teacher02", true, QStringLiteral("确定要离开群聊吗？"), "team_leave"},
      {"team_quit_cancel", "teacher02", false, QStringLiteral("确定要离开群聊吗？"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.team_id);
    AnswerTeamInfo(c.team_id, c.creator);
    MemberListForm list(c.team_id);
    LeftPress(list.QuitBar());
    EXPECT_EQ(OpenMsgBox(), nullptr);
    Release(list.QuitBar());
    MsgBox* box = OpenMsgBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->TextLabel()->text(), c.question);
    // Cleared between opening the box and answering it, so a frame found afterwards was caused by
    // the click.
    ClearSent();
    (c.confirm ? box->OkButton() : box->CancelButton())->click();
    if (c.frame.empty()) {
      Settle();
      // This case's creator is teacher02, so team_leave is the frame a confirmation would have
      // sent.
      EXPECT_TRUE(SentOfType("team_leave").empty());
    } else {
      EXPECT_EQ(WaitSent(c.frame)["tid"].asString(), c.team_id);
    }
    // The next case expects no open box after its press, so this one has to be gone first.
    ASSERT_TRUE(WaitUntil([] { return OpenMsgBox() == nullptr; }));
  }
}

TEST_F(TeamMemberTest, AMemberRowShowsItsNameAsTextWhenTheUserInfoArrives) {
  MemberItemForm row(kMarkupPeer);
  ASSERT_TRUE(WaitUntil([&] { return !row.NameLabel()->text().isEmpty(); }));
  EXPECT_EQ(row.NameLabel()->text(), QString::fromUtf8(kMarkupName));
  // A QLabel's default format detects rich text and would render a name containing tags; plain
  // text shows them literally.
  EXPECT_EQ(row.NameLabel()->textFormat(), Qt::PlainText);

  // Delivers the event directly and synchronously, so hovering needs no real pointer and the
  // colour can be read right after.
  const auto send = [&row](QEvent::Type type) {
    QEvent event(type);
    QApplication::sendEvent(&row, &event);
  };
  send(QEvent::Enter);
  EXPECT_EQ(row.palette().color(row.backgroundRole()).name(), "#f8f8f8");
  send(QEvent::Leave);
  EXPECT_EQ(row.palette().color(row.backgroundRole()).name(), "#ffffff");

  // The two modes exclude each other: each shows its own control and hides the other's.
  row.SetMode(MemberItemForm::kModeCheckBox);
  EXPECT_FALSE(row.CheckBox()->isHidden());
  EXPECT_TRUE(row.DeleteButton()->isHidden());
  row.SetMode(MemberItemForm::kModeDelete);
  EXPECT_TRUE(row.CheckBox()->isHidden());
  EXPECT_FALSE(row.DeleteButton()->isHidden());
}

class AddMembersTest : public TeamMemberTest {
protected:
  // Rows are addressed by position afterwards: 0 is stu_a, 1 is stu_b and 2 is stu_c.
  void SetUp() override {
    TeamMemberTest::SetUp();
    dialog_.ClearLists();
    dialog_.SetTeamId("team_invite");
    dialog_.AddContacts({"stu_a", "stu_b", "stu_c"});
    dialog_.show();
  }

  // Acts through the check box as a user would. Setting the state it already has emits no change
  // signal.
  void Check(int candidate, bool checked) {
    RowAt(dialog_.Candidates(), candidate)
        ->CheckBox()
        ->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }

  // Constructed with the fixture, before SetUp runs, and new for each test.
  AddMembersFormEx dialog_;
};

TEST_F(AddMembersTest, OnePickPerCheckedCandidateInTheOrderPicked) {
  // The picks grow as stu_c, then stu_c and stu_a; unchecking drops stu_a, checking it again
  // appends it, and stu_b comes last.
  Check(2, true);
  Check(0, true);
  Check(0, false);
  Check(0, true);
  Check(1, true);
  EXPECT_EQ(RowAccounts(dialog_.Picks()), (std::vector<std::string>{"stu_c", "stu_a", "stu_b"}));

  // Unchecking removes the candidate's own pick, whatever its position.
  Check(0, false);
  EXPECT_EQ(RowAccounts(dialog_.Picks()), (std::vector<std::string>{"stu_c", "stu_b"}));
}

TEST_F(AddMembersTest, DeletingAPickUnchecksOnlyItsCandidate) {
  Check(0, true);
  Check(1, true);
  Check(2, true);
  // Pick 1 is stu_b, so only candidate 1 may lose its check mark.
  RowAt(dialog_.Picks(), 1)->DeleteButton()->click();
  EXPECT_EQ(RowAccounts(dialog_.Picks()), (std::vector<std::string>{"stu_a", "stu_c"}));
  EXPECT_EQ(RowAt(dialog_.Candidates(), 0)->CheckBox()->checkState(), Qt::Checked);
  EXPECT_EQ(RowAt(dialog_.Candidates(), 1)->CheckBox()->checkState(), Qt::Unchecked);
  EXPECT_EQ(RowAt(dialog_.Candidates(), 2)->CheckBox()->checkState(), Qt::Checked);
}

TEST_F(AddMembersTest, AddInvitesThePicksInOneRequest) {
  // With nothing picked, the button just hides the dialog and sends no invitation.
  dialog_.AddButton()->click();
  EXPECT_FALSE(dialog_.isVisible());
  Settle();
  EXPECT_TRUE(SentOfType("team_invite").empty());

  dialog_.show();
  Check(1, true);
  Check(2, true);
  Check(0, true);
  dialog_.AddButton()->click();
  EXPECT_FALSE(dialog_.isVisible());
  const Json::Value invite = WaitSent("team_invite");
  EXPECT_EQ(invite["tid"].asString(), "team_invite");
  // Stops the test before the entries are indexed. They follow the picking order 1, 2, 0 and not
  // the candidate order.
  ASSERT_EQ(invite["accids"].size(), 3u);
  EXPECT_EQ(invite["accids"][0].asString(), "stu_b");
  EXPECT_EQ(invite["accids"][1].asString(), "stu_c");
  EXPECT_EQ(invite["accids"][2].asString(), "stu_a");
  Settle();
  // WaitSent has already taken the one invitation, so anything left here would be a second
  // request.
  EXPECT_TRUE(SentOfType("team_invite").empty());
}

TEST_F(AddMembersTest, OpeningForAnotherTeamStartsEmptyAndCancelOnlyHides) {
  Check(0, true);
  dialog_.CancelButton()->click();
  EXPECT_FALSE(dialog_.isVisible());
  // The same reopening sequence as in SetUp, run on a dialog that still holds the pick of stu_a.
  dialog_.ClearLists();
  dialog_.SetTeamId("team_next");
  dialog_.AddContacts({"stu_x"});
  EXPECT_EQ(dialog_.Picks()->count(), 0);
  EXPECT_EQ(RowAccounts(dialog_.Candidates()), std::vector<std::string>{"stu_x"});
  Settle();
  EXPECT_TRUE(SentOfType("team_invite").empty());
}

TEST_F(AddMembersTest, RowsOfAnEarlierOpeningNeverTouchTheNextOne) {
  Check(0, true);
  dialog_.ClearLists();
  // The same account as before, so a leftover link from the earlier row would hit the new one.
  dialog_.AddContacts({"stu_a"});
  Check(0, true);
  // Destroys now, for all objects, whatever is waiting on deleteLater, so late effects of the old
  // rows would show in the checks below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(RowAccounts(dialog_.Picks()), std::vector<std::string>{"stu_a"});
  EXPECT_EQ(RowAt(dialog_.Candidates(), 0)->CheckBox()->checkState(), Qt::Checked);
}

}  // namespace
