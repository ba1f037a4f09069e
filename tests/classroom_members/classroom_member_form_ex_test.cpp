/*
 * Drives a classroom member list by its three inputs and checks what the teacher would see.
 * Students enter, leave and change video status through the model in the shared room, speak
 * reports go straight to OnSpeakCommand, and the teacher's choices are clicks on a row's menu.
 * Results are read back from the rows, the speaking count, the message boxes and the records the
 * room keeps of what was sent, kicked or invited. Delayed work needs a fixed order: advance the
 * test clock, flush the UI helper thread, then process the GUI events. The last tests check the
 * animated speaking bars alone.
 */
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>
#include <thread>

#include "classroom/ui/members/class_student_item_form_ex.h"
#include "classroom/ui/members/classroom_member_form_ex.h"
#include "classroom/ui/members/right_button_menu_form_ex.h"
#include "classroom/ui/members/weave_gif.h"
#include "foundation/literal_text.h"
#include "foundation/task_thread_ids.h"
#include "member_test_room.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/msg_box.h"

namespace {

// Initialised for its effect: as a namespace-scope object it starts the helper thread on the test
// clock before the tests run, so delays pass only when a test advances that clock.
const bool kMemberListThreads = StartTaskThreadsOnTestClock(TaskThreadBit(kThreadUiHelper));

using Model = ClassroomMemberManager;

// Gives each test its own room and a list of thirty rows without students. Arrivals fill these
// rows, they do not create new ones.
class MemberListTest : public ::testing::Test {
protected:
  MemberListTest() : list(&room.model, room.Ports()) {
    for (int i = 0; i < 30; ++i) {
      list.AddStudentRow(ClassMemberInfo());
    }
    // Both calls come before the tests, so what they expect for kRoomId, such as the kick answer
    // emptying a row, has to hold although 0 was the last id given.
    list.SetRoomId(MemberTestRoom::kRoomId);
    list.SetRoomId(0);
  }
  // The destructor body runs before the members are destroyed, so boxes and menus are closed while
  // the list and the room still exist.
  ~MemberListTest() override { MemberTestRoom::CloseTopLevels(); }

  // Reads the accounts from row 0 on. A row without a student gives an empty string, so asking for
  // one row more than there are students also proves where the list ends. The count must not
  // exceed the number of rows, as RowAt's result is used unchecked.
  std::vector<std::string> Accounts(int count) const {
    std::vector<std::string> accounts;
    for (int i = 0; i < count; ++i) {
      accounts.push_back(list.RowAt(i)->GetAccountId());
    }
    return accounts;
  }

  int State(int row) const { return list.RowAt(row)->GetSpeakState(); }

  // What a row's menu button does, as the teacher clicks it.
  static void Click(QPushButton* button) {
    // QPushButton::click does nothing on a disabled button, so without this check a disabled item
    // would look like a click without effect. The assertion leaves only this helper, and the
    // calling test goes on.
    ASSERT_TRUE(button->isEnabled());
    button->click();
  }

  // The room has to stay declared before the list: the list is built from the room's model and
  // ports, and reverse destruction lets it go first.
  MemberTestRoom room;
  ClassroomMemberFormEx list;
};

TEST_F(MemberListTest, ArrivalsFillFromTheLeftAndDeparturesCloseTheGap) {
  EXPECT_EQ(list.CountLabel()->text(), QObject::tr("TOP_CLASSROOM_LB_COUNT"));
  room.Enter(0, 3);
  // The arguments are the first student's number and how many enter, so this adds s3 and s4 behind
  // s0 to s2.
  room.Enter(3, 2);
  EXPECT_EQ(Accounts(6), (std::vector<std::string>{"s0", "s1", "s2", "s3", "s4", ""}));
  EXPECT_EQ(list.CountLabel()->text(), "5" + QObject::tr("COMMON_PEOPLE"));
  EXPECT_EQ(list.RowAt(0)->NameLabel()->textFormat(), Qt::PlainText);

  room.model.MemberLeave("s2");
  EXPECT_EQ(Accounts(6), (std::vector<std::string>{"s0", "s1", "s3", "s4", "", ""}));
  // A departure moves the later students up by one and leaves an empty row at the end; the number
  // of rows stays the same.
  EXPECT_EQ(list.RowCount(), 30);
  EXPECT_EQ(list.CountLabel()->text(), "4" + QObject::tr("COMMON_PEOPLE"));

  // An unknown account leaves nothing out of place.
  list.SlotMemberLeave(MemberTestRoom::Student(9));
  EXPECT_EQ(Accounts(4), (std::vector<std::string>{"s0", "s1", "s3", "s4"}));
}

TEST_F(MemberListTest, ArrivalsBeyondTheRowsAreSkipped) {
  ClassroomMemberFormEx short_list(&room.model, room.Ports());
  short_list.AddStudentRow(ClassMemberInfo());
  short_list.AddStudentRow(ClassMemberInfo());
  // The fixture's list watches the same model, but only the short list runs out of rows. Its label
  // still says 3 with two rows, so the label does not count the filled rows.
  room.Enter(0, 3);
  EXPECT_EQ(short_list.RowCount(), 2);
  EXPECT_EQ(short_list.RowAt(1)->GetAccountId(), "s1");
  EXPECT_EQ(short_list.CountLabel()->text(), "3" + QObject::tr("COMMON_PEOPLE"));
}

TEST_F(MemberListTest, SpeakReportsSetTheRowAndTheSpeakingCount) {
  // The first two fields are the report, the last two what must hold after it. In the report 1
  // means on or up, 2 means off or down, and 0 says nothing about that part. The states are 0 for
  // speaking, 1 for a raised hand and 2 for silent.
  struct Step {
    int speaking;
    int hand;
    int state;
    int count;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Speaking off lowers the count only when the row has already left state 0. After {1, 0} the
  // count is 1; {2, 0} at once makes the row silent but keeps 1, while a raised hand in between
  // lets the same report bring it to 0. With nobody counted it stays at 0 and does not go
  // negative.
  const Case cases[] = {
      {"hand up", {{0, 1, 1, 0}}},
      {"speaking on", {{1, 0, 0, 1}}},
      {"hand up then down", {{0, 1, 1, 0}, {0, 2, 2, 0}}},
      {"hand down while silent", {{0, 2, 2, 0}}},
      {"speaking off while speaking", {{1, 0, 0, 1}, {2, 0, 2, 1}}},
      // The teacher already set the row silent: the report lowers the count.
      {"speaking off after the hand", {{1, 0, 0, 1}, {0, 1, 1, 1}, {2, 0, 2, 0}}},
      {"speaking off with hand down while raised", {{0, 1, 1, 0}, {2, 2, 2, 0}}},
      {"speaking off with hand down while silent", {{2, 2, 2, 0}}},
      {"nothing said", {{0, 1, 1, 0}, {0, 0, 1, 0}}},
  };
  for (const Case& c : cases) {
    // A new list for each case starts the count at 0, while the steps within a case build on each
    // other. The row is added directly, so the student is not in the model here.
    ClassroomMemberFormEx fresh(&room.model, room.Ports());
    fresh.AddStudentRow(MemberTestRoom::Student(0));
    for (const Step& step : c.steps) {
      fresh.OnSpeakCommand("s0", step.speaking, step.hand);
      EXPECT_EQ(fresh.RowAt(0)->GetSpeakState(), step.state) << c.name;
      EXPECT_EQ(fresh.GetSpeakingCount(), step.count) << c.name;
    }
  }
  list.OnSpeakCommand("nobody", 1, 0);
  EXPECT_EQ(list.GetSpeakingCount(), 0);
}

TEST_F(MemberListTest, TheModelLearnsEveryRowState) {
  // The student has to enter through the model here, because the states are read back from the
  // model's own record.
  room.Enter(0, 1);
  list.OnSpeakCommand("s0", 0, 1);
  EXPECT_EQ(room.model.GetMember("s0").speakState, Model::kHandRaised);
  list.OnSpeakCommand("s0", 1, 0);
  EXPECT_EQ(room.model.GetMember("s0").speakState, Model::kMaySpeak);
}

TEST_F(MemberListTest, ARaisedHandMovesAheadOfTheFirstSilentRow) {
  room.Enter(0, 4);
  list.OnSpeakCommand("s0", 1, 0);  // speaking: stays first
  list.OnSpeakCommand("s3", 0, 1);
  // The raiser changes places with the first silent row; it is not inserted before it. s3 goes to
  // row 1 and s1 to row 3, while an insertion would have given s0, s3, s1, s2.
  EXPECT_EQ(Accounts(4), (std::vector<std::string>{"s0", "s3", "s2", "s1"}));
  EXPECT_EQ(State(1), Model::kHandRaised);
  EXPECT_FALSE(list.RowAt(1)->HandIcon()->isHidden());
  EXPECT_EQ(State(3), Model::kSilent);
  EXPECT_TRUE(list.RowAt(3)->HandIcon()->isHidden());

  // Behind those who raised a hand earlier.
  list.OnSpeakCommand("s2", 0, 1);
  // After the exchange the first silent row is s2's own, so raising the hand leaves the order as
  // it was.
  EXPECT_EQ(Accounts(4), (std::vector<std::string>{"s0", "s3", "s2", "s1"}));
}

TEST_F(MemberListTest, MenuButtonsFollowTheSpeakState) {
  room.Enter(0, 1);
  RightButtonMenuFormEx* menu = list.RowAt(0)->Menu();
  struct Case {
    int state;
    bool allow;
    bool forbid;
  };
  // Allowing is possible only with a raised hand, forbidding in every state here but silent. The
  // value -1, outside the three states, gets the same buttons as 0.
  for (const Case& c :
       {Case{2, false, false}, Case{1, true, true}, Case{0, false, true}, Case{-1, false, true}}) {
    list.RowAt(0)->SetSpeakState(c.state);
    EXPECT_EQ(menu->AllowButton()->isEnabled(), c.allow) << c.state;
    EXPECT_EQ(menu->ForbidButton()->isEnabled(), c.forbid) << c.state;
  }
}

TEST_F(MemberListTest, AllowingAndForbiddingAreRecordedSentAndShown) {
  room.Enter(0, 1);
  ClassStudentItemFormEx* row = list.RowAt(0);
  list.OnSpeakCommand("s0", 0, 1);
  Click(row->Menu()->AllowButton());
  // The row changes with the click itself and does not wait for the student's report; only the
  // speaking count waits for that.
  EXPECT_EQ(row->GetSpeakState(), Model::kMaySpeak);
  EXPECT_FALSE(row->SpeakingBars()->isHidden());
  EXPECT_TRUE(row->SpeakingBars()->IsRunning());
  EXPECT_EQ(list.GetSpeakingCount(), 0);  // counted when the student reports
  Click(row->Menu()->ForbidButton());
  EXPECT_EQ(row->GetSpeakState(), Model::kSilent);
  EXPECT_FALSE(row->SpeakingBars()->IsRunning());
  // Each click leaves two entries, the named action first and then the command with the student's
  // account.
  EXPECT_EQ(room.sent, (std::vector<std::string>{"tea_allow_stu_speak", "allow s0 77",
                                                 "tea_forbid_stu_speak", "forbid s0 77"}));
  // Not from a row: nothing.
  list.SlotAllowStudentSpeak();
  list.SlotForbidStudentSpeak();
  EXPECT_EQ(room.sent.size(), 4u);
}

TEST_F(MemberListTest, ASixthSpeakerIsRefusedWithTheTimedBox) {
  room.Enter(0, 6);
  for (int i = 0; i < 5; ++i) {
    list.OnSpeakCommand("s" + std::to_string(i), 1, 0);
  }
  ASSERT_EQ(list.GetSpeakingCount(), 5);
  // The five speakers are not silent, so s5's own row is the first silent one and the raiser stays
  // at index 5.
  list.OnSpeakCommand("s5", 0, 1);
  ClassStudentItemFormEx* raiser = list.RowAt(5);
  ASSERT_EQ(raiser->GetAccountId(), "s5");
  Click(raiser->Menu()->AllowButton());
  // The refusal leaves the hand raised, so the teacher can allow the same student later without a
  // new report.
  EXPECT_EQ(raiser->GetSpeakState(), Model::kHandRaised);
  EXPECT_TRUE(room.sent.empty());
  const auto boxes = MemberTestRoom::Shown<MsgBox>();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->TextLabel()->text(), QObject::tr("CLASSROOM_SPEAK_PEOPLE_MAX_SIZE_MSGBOX"));

  // The teacher silences one; its client's report frees a place.
  Click(list.RowAt(0)->Menu()->ForbidButton());
  // The click alone frees no place, since the count changes with the report. The row is silent by
  // now, so speaking off takes the count from 5 to 4 and the next click on allow succeeds.
  list.OnSpeakCommand("s0", 2, 0);
  EXPECT_EQ(list.GetSpeakingCount(), 4);
  Click(raiser->Menu()->AllowButton());
  EXPECT_EQ(raiser->GetSpeakState(), Model::kMaySpeak);
}

TEST_F(MemberListTest, ALeavingSpeakerFreesItsPlace) {
  room.Enter(0, 2);
  list.OnSpeakCommand("s0", 1, 0);
  list.OnSpeakCommand("s1", 0, 1);
  // A raised hand was never counted, so s1's departure keeps the count at 1; only s0's brings it
  // to 0.
  room.model.MemberLeave("s1");
  EXPECT_EQ(list.GetSpeakingCount(), 1);
  room.model.MemberLeave("s0");
  EXPECT_EQ(list.GetSpeakingCount(), 0);
}

TEST_F(MemberListTest, RecordsFromOtherThreadsReachTheRows) {
  room.Enter(0, 2);
  std::thread([this] {
    room.model.SetVideoStatus("1001", Model::kInviting, Model::kTeacherSide, false);
    room.model.SetVideoStatus("1001", Model::kVideoOn, Model::kStudentReport, false);
    room.model.MemberLeave("s0");
  }).join();
  // The rows change only once the GUI thread handles the records, so the test has to wait although
  // the other thread has ended. The departure was made last, and waiting for it covers the video
  // records too if they arrive in order.
  EXPECT_TRUE(WaitUntil([this] { return list.RowAt(0)->GetAccountId() == "s1"; }));
  // s1 moved from row 1 to row 0, and its video mark has to move with it.
  EXPECT_FALSE(list.RowAt(0)->VideoButton()->isHidden());
}

TEST_F(MemberListTest, KickAsksWithThePlainNameAndKicksOnOk) {
  ClassMemberInfo odd = MemberTestRoom::Student(0);
  // The name holds both markup and a printf conversion. It must appear letter for letter, neither
  // rendered as bold nor used as a format.
  odd.nickName = u"<b>%s</b>";
  room.model.AddMembers({odd, MemberTestRoom::Student(1)});
  Click(list.RowAt(0)->Menu()->KickButton());
  auto boxes = MemberTestRoom::Shown<MsgBox>();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->TextLabel()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(boxes[0]->TextLabel()->text().contains("<b>%s</b>"));
  boxes[0]->CancelButton()->click();
  EXPECT_TRUE(room.kicks.empty());

  Click(list.RowAt(1)->Menu()->KickButton());
  MemberTestRoom::Shown<MsgBox>().back()->OkButton()->click();
  EXPECT_EQ(room.kicks, (std::vector<std::string>{"s1"}));
  // The row stays until the kick succeeds.
  EXPECT_EQ(list.RowAt(1)->GetAccountId(), "s1");
  // The answer comes on a task thread and reaches the list on the GUI thread.
  std::thread([&] { room.kick_done(MemberTestRoom::kRoomId, 200); }).join();
  // s1 was the last student, so row 1 ends up empty instead of taking over a later one.
  EXPECT_TRUE(WaitUntil([&] { return list.RowAt(1)->GetAccountId().empty(); }));
}

TEST_F(MemberListTest, AStudentLeavingWhileAskedAboutTouchesNoGoneRow) {
  room.Enter(0, 2);
  Click(list.RowAt(1)->Menu()->KickButton());
  room.model.MemberLeave("s1");
  // Objects given to deleteLater normally go when control returns to the event loop. Forcing it
  // here makes sure any such row is gone before OK is clicked, so the answer cannot depend on it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  MemberTestRoom::Shown<MsgBox>().back()->OkButton()->click();
  // The kick is still requested for s1, so the account is known without its row.
  EXPECT_EQ(room.kicks, (std::vector<std::string>{"s1"}));
  EXPECT_EQ(Accounts(2), (std::vector<std::string>{"s0", ""}));
}

TEST_F(MemberListTest, VideoStatusShowsOnTheRowButNotWhileInviting) {
  room.Enter(0, 2);
  ClassStudentItemFormEx* row = list.RowAt(1);
  room.SetVideo(1, Model::kInviting);
  EXPECT_TRUE(row->VideoButton()->isHidden());
  for (int status : {Model::kVideoOn, Model::kCameraOff, Model::kEnlarged}) {
    room.model.SetVideoStatus("1001", status, Model::kStudentReport, false);
    EXPECT_FALSE(row->VideoButton()->isHidden()) << status;
    EXPECT_EQ(row->GetMemberInfo().videoStatus, status);
    // The menu is opened again after each status change before its text is read, and the same
    // holds for the check after closing the video.
    row->ShowMenu();
    EXPECT_EQ(row->Menu()->VideoButton()->text(), GetLiteralText("close_vedio"));
    EXPECT_EQ(row->Menu()->VideoButton()->objectName(), "btn_class_menu_close_vedio");
    row->Menu()->hide();
  }
  // Choosing it closes the video.
  Click(row->Menu()->VideoButton());
  EXPECT_EQ(room.model.GetMember("s1").videoStatus, Model::kVideoClosed);
  EXPECT_TRUE(row->VideoButton()->isHidden());
  row->ShowMenu();
  EXPECT_EQ(row->Menu()->VideoButton()->text(), GetLiteralText("open_vedio"));
}

TEST_F(MemberListTest, OpeningAVideoShowsTheGridAndInvites) {
  room.Enter(0, 2);
  list.RowAt(0)->ShowMenu();
  Click(list.RowAt(0)->Menu()->VideoButton());
  EXPECT_EQ(room.grid_shown, (std::vector<bool>{false}));
  EXPECT_EQ(room.model.GetMember("s0").videoStatus, Model::kInviting);
  // 1000 is the numeric id of s0, the same one the status report below carries as text; s1 has
  // 1001.
  EXPECT_EQ(room.commands, (std::vector<std::tuple<int, int64_t>>{{54, 1000}}));

  // The row keeps its status while inviting: a second click invites nobody again.
  Click(list.RowAt(0)->Menu()->VideoButton());
  EXPECT_EQ(room.commands.size(), 1u);

  // The video mark closes the video too.
  room.model.SetVideoStatus("1000", Model::kVideoOn, Model::kStudentReport, false);
  list.RowAt(0)->VideoButton()->click();
  EXPECT_EQ(room.model.GetMember("s0").videoStatus, Model::kVideoClosed);

  // The grid has to appear first: the invitation waits for it.
  room.needs_loading = true;
  Click(list.RowAt(1)->Menu()->VideoButton());
  EXPECT_EQ(room.grid_shown, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(room.model.GetMember("s1").videoStatus, Model::kVideoClosed);
  // The order matters: the clock makes the delayed invitation due, the flush lets the helper
  // thread run it, and processEvents handles what reaches the GUI thread. Before that the status
  // is still closed.
  TaskThreadTestClock().Advance(Model::kOpenVideoDelayUs);
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  EXPECT_EQ(room.model.GetMember("s1").videoStatus, Model::kInviting);
}

TEST_F(MemberListTest, OnlyAStudentsPlaceOpensTheMenu) {
  room.Enter(0, 1);
  // The event is sent straight to the row, so the test does not depend on where the pointer is.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(list.RowAt(1), &enter);
  EXPECT_FALSE(list.RowAt(1)->Menu()->isVisible());
  QCoreApplication::sendEvent(list.RowAt(0), &enter);
  EXPECT_TRUE(list.RowAt(0)->Menu()->isVisible());
}

// The pointer goes onto the widget and its left button goes down and up there.
void ClickWithThePointer(QWidget* widget) {
  const QPoint at = widget->rect().center();
  // The pointer is really moved, because events sent by hand do not change the position QCursor
  // reports.
  QCursor::setPos(widget->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // The buttons argument is the state after the event, so the left button is listed for the press
  // and none for the release.
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

bool IsActive(const QWidget* window) { return QApplication::activeWindow() == window; }

// Counts the events of one type that reach an object.
class EventCount : public QObject {
public:
  EventCount(QObject* watched, QEvent::Type type) : type_(type) {
    watched->installEventFilter(this);
  }
  int Count() const { return count_; }

protected:
  // Returning false passes the event on, so the watched object behaves as if nobody counted.
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    count_ += event->type() == type_ ? 1 : 0;
    return false;
  }

private:
  QEvent::Type type_;
  int count_ = 0;
};

TEST_F(MemberListTest, AMoveAndAClickReachEveryItemOfAStudentsMenu) {
  room.Enter(0, 1);
  list.show();
  ClassStudentItemFormEx* row = list.RowAt(0);
  RightButtonMenuFormEx* menu = row->Menu();
  EventCount focus_losses(menu, QEvent::FocusOut);
  std::vector<std::string> chosen;
  // Makes one recorder for each signal. The item pointer is captured by value because the
  // parameter is gone once the outer lambda returns; the literals it points to last for the whole
  // run.
  const auto note = [&chosen](const char* item) {
    return [&chosen, item] { chosen.push_back(item); };
  };
  QObject::connect(menu, &RightButtonMenuFormEx::SignalOperateVideo, note("video"));
  QObject::connect(menu, &RightButtonMenuFormEx::SignalKickStudentOut, note("kick"));
  QObject::connect(menu, &RightButtonMenuFormEx::SignalForbidStudentSpeak, note("forbid"));
  QObject::connect(menu, &RightButtonMenuFormEx::SignalAllowStudentSpeak, note("allow"));
  // The class window is the active one when the pointer comes onto a student.
  const auto hover = [&] {
    list.activateWindow();
    ASSERT_TRUE(WaitUntil([this] { return IsActive(&list); }));
    QCursor::setPos(row->mapToGlobal(row->rect().center()));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(row, &enter);
    ASSERT_TRUE(WaitUntil([menu] { return IsActive(menu); }));
  };
  // A click that leaves the menu's window: with a window manager the class
  // window becomes the active one after the press and release.
  const auto click_in_the_strip = [&](QWidget* target) {
    ClickWithThePointer(target);
    // The count is taken after the click and before the activation, so only a focus loss caused by
    // the window change ends the wait. The events are then processed to let a resulting close
    // happen before the caller looks.
    const int lost = focus_losses.Count();
    list.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return focus_losses.Count() > lost; }));
    QCoreApplication::processEvents();
  };
  const std::vector<std::pair<QPushButton*, std::string>> items = {{menu->VideoButton(), "video"},
                                                                   {menu->KickButton(), "kick"},
                                                                   {menu->ForbidButton(), "forbid"},
                                                                   {menu->AllowButton(), "allow"}};
  for (const auto& [button, item] : items) {
    chosen.clear();
    // A raised hand enables every item; the kick's question box goes.
    list.OnSpeakCommand("s0", 0, 1);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget != &list) {
        widget->close();
      }
    }
    // Onto the student, a click on it, then onto the item and a click.
    hover();
    click_in_the_strip(row);
    // The menu lost the focus to the class window while the pointer was on its student, and that
    // alone must not close it. Otherwise the item could never be reached.
    ASSERT_TRUE(menu->isVisible()) << item;
    ClickWithThePointer(button);
    EXPECT_EQ(chosen, std::vector<std::string>{item});
    EXPECT_FALSE(menu->isVisible()) << item;
  }

  // A click anywhere else still closes it, and so does another window taking
  // the focus while the pointer rests on the student.
  menu->close();
  hover();
  // The same focus change as above, but the pointer is now on the count label and not on the
  // student, so the menu closes.
  click_in_the_strip(list.CountLabel());
  EXPECT_FALSE(menu->isVisible());
  QWidget elsewhere;
  elsewhere.show();
  // Hovering activates the class window again, so the other window is open but does not have the
  // focus until the next line.
  hover();
  elsewhere.activateWindow();
  EXPECT_TRUE(WaitUntil([menu] { return !menu->isVisible(); }));
}

TEST_F(MemberListTest, TheRaisedHandBlinksUntilTheStateChanges) {
  room.Enter(0, 1);
  ClassStudentItemFormEx* row = list.RowAt(0);
  list.OnSpeakCommand("s0", 0, 1);
  const auto tick = [] {
    // The clock counts microseconds, hence the factor 1000. Widening first keeps the product from
    // being computed in int.
    TaskThreadTestClock().Advance(int64_t{ClassStudentItemFormEx::kBlinkIntervalMs} * 1000);
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  };
  EXPECT_FALSE(row->HandIcon()->isHidden());
  tick();
  EXPECT_TRUE(row->HandIcon()->isHidden());
  tick();
  EXPECT_FALSE(row->HandIcon()->isHidden());
  // Two ticks follow because a blink still running would show the icon on one of them; a single
  // hidden reading could be chance.
  list.OnSpeakCommand("s0", 0, 2);
  tick();
  EXPECT_TRUE(row->HandIcon()->isHidden());
  tick();
  EXPECT_TRUE(row->HandIcon()->isHidden());
}

TEST(WeaveGifTest, BarsGrowAndShrinkAboutTheirCentres) {
  WeaveGif bars(32);
  bars.SetAreaSize(54, 54);
  std::vector<double> heights;
  for (const QRectF& bar : bars.Bars()) {
    heights.push_back(bar.height());
  }
  EXPECT_EQ(heights, (std::vector<double>{19, 14, 10, 6, 2}));
  EXPECT_EQ(bars.Bars()[0].topLeft(), QPointF(17, 17));
  // The first bar starts at y 17 with height 19, so its centre is at 26.5 and has to stay there
  // through all the steps.
  const double centre = bars.Bars()[0].center().y();

  std::vector<double> first;
  std::vector<double> second;
  for (int i = 0; i < 20; ++i) {
    bars.StepBars();
    first.push_back(bars.Bars()[0].height());
    second.push_back(bars.Bars()[1].height());
  }
  // Each step changes a height by 1.9. The first bar shrinks from 19 over 17.1 to 3.8 at the
  // eighth step, then grows back to 19 at the sixteenth and turns again. The comparison allows a
  // tiny error because repeated steps of 1.9 are not exact in binary.
  EXPECT_NEAR(first[0], 17.1, 1e-9);
  EXPECT_NEAR(first[7], 3.8, 1e-9);  // the lowest
  EXPECT_NEAR(first[8], 5.7, 1e-9);
  EXPECT_NEAR(first[15], 19, 1e-9);
  EXPECT_NEAR(first[16], 17.1, 1e-9);
  EXPECT_NEAR(bars.Bars()[0].center().y(), centre, 1e-9);
  // This bar starts at 14 and grows first: 14 + 3 * 1.9 = 19.7. A bar may thus pass 19 by part of
  // a step before it turns.
  EXPECT_NEAR(second[2], 19.7, 1e-9);  // the highest
  EXPECT_NEAR(second[3], 17.8, 1e-9);
}

TEST(WeaveGifTest, OneTimerRunsHoweverOftenItStarts) {
  WeaveGif bars(32);
  bars.Start();
  bars.Start();
  // Asks Qt itself how many timers the object has, since IsRunning could not tell one from two. A
  // second timer would also make the bars step too often.
  EXPECT_EQ(QAbstractEventDispatcher::instance()->registeredTimers(&bars).size(), 1);
  bars.Stop();
  EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(&bars).isEmpty());
  EXPECT_FALSE(bars.IsRunning());
}

}  // namespace
