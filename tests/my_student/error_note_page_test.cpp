/*
 * Tests the error-note page of a student and the frame that switches between it and the student
 * list. Recorders stand in for the network, and the page gets a fixed clock and a call starter
 * that only collects, so a test shows a student, answers the pending request with made-up notes
 * and then clicks tiles, day headers, preview or buttons. The headers, the buttons, the new error
 * book and the tutoring call must all agree on one set of ticks. The frame's tests follow the page
 * history, where stepping back and forth must not load anything again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include "foundation/literal_text.h"
#include "foundation/time_value.h"
#include "my_student/ui/error_book_item_form_ex.h"
#include "my_student/ui/error_book_item_time_form_ex.h"
#include "my_student/ui/error_note_bottom_item_ex.h"
#include "my_student/ui/error_note_form_ex.h"
#include "my_student/ui/error_note_top_right_item_form_ex.h"
#include "my_student/ui/msg_tip_form_ex.h"
#include "my_student/ui/my_student_entrance.h"
#include "my_student/ui/my_student_main_form_ex.h"
#include "shell/navigation/stack_widget_manager.h"
#include "student_fixture.h"
#include "tests/support/request_recorder.h"
#include "ui_kit/hint_form_ex.h"
#include "tests/support/fresh_data_home.h"

namespace {

// Seconds since the epoch for a day in 2024. The default hour of 10 lies before the fixture
// clock's 15, so a note of 20 March is one made earlier today.
int64_t NoteDay(int month, int day, int hour = 10) {
  return TimeValue::FromDateTime(true, 2024, month, day, hour, 0, 0, 0).ToTimeT();
}

// One note a day number: {id, day of March}.
struct Note {
  int64_t id;
  int day;
};

// Builds the service's reply. Name and picture address derive from the id, so note 7 is 第7题 with
// the picture n7.png, and later checks can tell the notes apart.
Json::Value NoteRows(const std::vector<Note>& notes) {
  Json::Value rows(Json::arrayValue);
  for (const Note& note : notes) {
    Json::Value row;
    row["id"] = static_cast<Json::Int64>(note.id);
    row["errorName"] = "第" + std::to_string(note.id) + "题";
    row["errorUrl"] = "https://cdn.test/n" + std::to_string(note.id) + ".png";
    row["createTime"] = static_cast<Json::Int64>(NoteDay(3, note.day));
    rows.append(row);
  }
  return rows;
}

// n notes from first id on, count per day from day on, going back a day each time.
std::vector<Note> Notes(int64_t first, int n, int per_day = 1, int day = 20) {
  std::vector<Note> notes;
  for (int i = 0; i < n; ++i) {
    // Integer division moves the day back: with 18 notes, 6 a day from day 20, i of 0 to 5 gives
    // 20, 6 to 11 gives 19 and 12 to 17 gives 18.
    notes.push_back({first + i, day - i / per_day});
  }
  return notes;
}

MyStudentInfo NoteStudent(const std::string& id) {
  MyStudentInfo student;
  student.parentId = id;
  student.parentName = u"林小雨";
  student.accid = "s_lin_xiaoyu";
  student.portraitUrl = "https://cdn.test/p.png";
  return student;
}

// Holds one error-note page with its requests, pictures and calls recorded. ShowWith and NextPage
// answer the newest request, so they rely on the page sending it at once.
class ErrorNotePage : public ::testing::Test {
protected:
  ErrorNotePage() {
    // Tip forms come from a global maker; it is set before the page is built, so that the page's
    // name window gets a form the tests can cast to MsgTipFormEx.
    HintTipForm::SetMaker([] { return new MsgTipFormEx(); });
    page_ = std::make_unique<ErrorNoteFormEx>();
    page_->SetCallStarter([this](const One2OneCallInfo& call) { calls_.push_back(call); });
    // Now is fixed at 20 March, 15:00, which makes day 20 today and day 19 yesterday for the new
    // marks.
    page_->SetClock([] { return NoteDay(3, 20, 15); });
  }
  ~ErrorNotePage() override {
    // The page goes first, while the maker it was built with is still set; then the global maker
    // and the collected message texts are cleared for the next test.
    page_.reset();
    HintTipForm::SetMaker({});
    TakeMsgBoxTexts();
  }

  // Shows the student and answers its first page.
  void ShowWith(const std::vector<Note>& notes, const std::string& id = "2001") {
    page_->ShowStudent(NoteStudent(id));
    recorder_.AnswerLast(RequestRecorder::Success(NoteRows(notes)));
  }
  void NextPage(const std::vector<Note>& notes) {
    // The signal is emitted by hand, since setting a scroll bar to the value it already has emits
    // nothing, as would happen with an empty range. Reaching the maximum is what makes the page
    // ask for more notes.
    emit page_->ScrollArea()->verticalScrollBar()->valueChanged(
        page_->ScrollArea()->verticalScrollBar()->maximum());
    recorder_.AnswerLast(RequestRecorder::Success(NoteRows(notes)));
  }
  // Ids in tile order, not in the order of ticking.
  std::vector<int64_t> Ticked() const {
    std::vector<int64_t> ids;
    for (ErrorBookItemFormEx* tile : page_->Tiles()) {
      if (tile->IsChecked()) {
        ids.push_back(tile->GetId());
      }
    }
    return ids;
  }
  std::vector<bool> HeaderTicks() const {
    std::vector<bool> ticks;
    for (ErrorBookItemTimeFormEx* header : page_->Headers()) {
      ticks.push_back(header->IsChecked());
    }
    return ticks;
  }
  // Clicks the tile as the teacher would.
  void Press(size_t index) {
    // A left press delivered straight to the tile widget, which is a different way in than
    // clicking the tile's check button.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(80, 60), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(page_->Tiles().at(index), &press);
  }
  void ClickHeader(size_t index) { page_->Headers().at(index)->CheckButton()->click(); }

  // Declared before page_, so recording has begun when the page is built and ends only after the
  // page is gone.
  StudentRequests recorder_;
  PictureRecorder pictures_;
  std::unique_ptr<ErrorNoteFormEx> page_;
  std::vector<One2OneCallInfo> calls_;
};

// The note under the name says where the book will be: places the teacher can
// open, the courseware button of the left bar and its tabs.
TEST(ErrorBookNameNote, NamesOnlyPlacesTheProgramHas) {
  const QStringList places = {QObject::tr("MAIN_LEFT_BAR_BTN_COURSEWARE_"),
                              QObject::tr("COURSEWARE_MAIN_BTN_COURSEWARE"),
                              QObject::tr("COURSEWARE_MAIN_BTN_ERRORBOOK")};
  MsgTipFormEx form;
  QString note;
  // Found by object name among all labels; if none matches, the note stays empty and the check on
  // the quoted names below fails.
  for (QLabel* label : form.findChildren<QLabel*>()) {
    if (label->objectName() == "lb_text_16") {
      note = label->text();
    }
  }
  // Captures what stands between curly quotes, so “A” and “B” give A and B.
  const QRegularExpression quoted(QString::fromUtf8("“([^”]*)”"));
  QStringList named;
  for (auto match = quoted.globalMatch(note); match.hasNext();) {
    named << match.next().captured(1);
  }
  // Without a quoted name the loop below would check nothing and pass.
  ASSERT_FALSE(named.isEmpty()) << note.toStdString();
  for (const QString& name : named) {
    EXPECT_TRUE(places.contains(name)) << name.toStdString();
  }
}

TEST_F(ErrorNotePage, FirstPageTicksHighlightsAndPreviewsTheFirstNote) {
  ShowWith({{7, 20}, {8, 19}});
  const ApiRequest request = recorder_.Last().request;
  EXPECT_EQ(request.path, "/errorBook/find-stu-error");
  EXPECT_EQ(request.params.at("parentId"), "2001");
  EXPECT_EQ(request.params.at("page"), "1");
  EXPECT_EQ(request.params.at("pageSize"), "10");
  // Nobody clicked: the page ticks the first note by itself, which several later tests count on.
  EXPECT_EQ(Ticked(), std::vector<int64_t>{7});
  EXPECT_EQ(page_->Highlighted(), page_->Tiles()[0]);
  EXPECT_EQ(page_->Preview()->GetIndex(), 7);
  EXPECT_TRUE(page_->Preview()->SelectButton()->isChecked());
  EXPECT_TRUE(page_->BottomBar()->CreateButton()->isEnabled());
  // The number of the next page to ask for, raised once page 1 has brought notes.
  EXPECT_EQ(page_->PageNumber(), 2);
  EXPECT_FALSE(page_->Tiles()[0]->NewMark()->isHidden()) << "today";
  EXPECT_FALSE(page_->Tiles()[1]->NewMark()->isHidden()) << "yesterday";
}

TEST_F(ErrorNotePage, DateHeadersFollowRunsOfDaysAcrossPages) {
  struct Case {
    const char* name;
    std::vector<std::vector<Note>> pages;
    // A header starts wherever the day changes from one note to the next, so A A B A needs three
    // and not two.
    size_t headers;
  } const cases[] = {
      {"days A A B A", {{{1, 10}, {2, 10}, {3, 9}, {4, 10}}}, 3},
      {"a day that continues on the next page", {{{1, 10}, {2, 10}}, {{3, 10}, {4, 9}}}, 2},
      {"empty first page", {{}}, 0},
  };
  for (const Case& c : cases) {
    // Each case starts over on the same widget, so the new first page has to replace the notes and
    // headers of the case before.
    ShowWith(c.pages[0]);
    for (size_t p = 1; p < c.pages.size(); ++p) {
      NextPage(c.pages[p]);
    }
    // Carries out pending deleteLater calls, so that widgets of the previous case cannot be
    // counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page_->Headers().size(), c.headers) << c.name;
  }
  // Speaks of the last case, the empty one, which is why it stands after the loop.
  EXPECT_EQ(page_->PageNumber(), 1) << "an empty first page keeps page 1";
  EXPECT_TRUE(page_->LoadingLabel()->isHidden());
}

TEST_F(ErrorNotePage, EmptyLaterPageSaysSoAndAsksTheSamePageAgain) {
  ShowWith(Notes(1, 10));
  // Page 2 comes back empty after ten notes: the label shows, but the page number must not move
  // on.
  NextPage({});
  EXPECT_FALSE(page_->LoadingLabel()->isHidden());
  EXPECT_EQ(page_->LoadingLabel()->text(), QObject::tr("ERROR_NOTE_LB_LOADING_0"));
  NextPage(Notes(11, 2));
  // The last two requests both name page 2, and the second adds its 2 notes to the 10 on show.
  EXPECT_EQ(recorder_.At(recorder_.Count() - 2).request.params.at("page"), "2");
  EXPECT_EQ(recorder_.Last().request.params.at("page"), "2");
  EXPECT_EQ(page_->Tiles().size(), 12u);
}

TEST_F(ErrorNotePage, ALatePageOfThePreviousStudentIsDropped) {
  page_->ShowStudent(NoteStudent("2001"));
  // Kept so that this request can be answered later, after the next student's.
  const size_t first_student = recorder_.Count() - 1;
  ShowWith({{50, 20}}, "2002");
  // The five notes of student 2001 arrive while 2002 is on show; taking them in would mix one
  // student's notes with the other's.
  recorder_.Answer(first_student, RequestRecorder::Success(NoteRows(Notes(1, 5))));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(page_->Tiles().size(), 1u);
  EXPECT_EQ(page_->Tiles()[0]->GetId(), 50);
  EXPECT_EQ(page_->PageNumber(), 2);
  EXPECT_FALSE(page_->IsLoading());
  // The call carries the ticked notes, so it also shows that none of the dropped notes slipped in.
  page_->SlotStartCallErrorNote();
  ASSERT_EQ(calls_.size(), 1u);
  ASSERT_EQ(calls_[0].errorBookItems.size(), 1u);
  EXPECT_EQ(calls_[0].errorBookItems[0].itemId, 50);
}

TEST_F(ErrorNotePage, NoMoreThanTwentyTicks) {
  // 18 notes of other days ticked, then a day of 5: its first 2 only.
  std::vector<Note> notes = Notes(1, 18, 6, 20);
  for (int64_t id = 101; id <= 105; ++id) {
    notes.push_back({id, 10});
  }
  // Cut after ten notes, in the middle of day 19, so that day's header must gather notes from both
  // pages.
  ShowWith(std::vector<Note>(notes.begin(), notes.begin() + 10));
  NextPage(std::vector<Note>(notes.begin() + 10, notes.end()));
  ASSERT_EQ(page_->Headers().size(), 4u);
  for (size_t h = 0; h < 3; ++h) {
    // Note 1 is ticked already from loading, yet its day is not complete, so the first click ticks
    // the rest of the day and does not clear it.
    ClickHeader(h);
  }
  ASSERT_EQ(Ticked().size(), 18u);
  EXPECT_EQ(HeaderTicks(), (std::vector<bool>{true, true, true, false}));
  // Two places are left under the limit of 20, so tiles 18 and 19 are ticked and 20 to 22 stay
  // clear, without a message.
  ClickHeader(3);
  EXPECT_EQ(Ticked().size(), 20u);
  EXPECT_TRUE(page_->Tiles()[18]->IsChecked());
  EXPECT_TRUE(page_->Tiles()[19]->IsChecked());
  EXPECT_FALSE(page_->Tiles()[20]->IsChecked());
  EXPECT_EQ(HeaderTicks()[3], false) << "not every note of the day is ticked";
  EXPECT_TRUE(TakeMsgBoxTexts().empty());

  // A single tile over the limit does bring a message, unlike the header click before it.
  Press(21);
  EXPECT_EQ(Ticked().size(), 20u) << "a 21st tick is refused";
  EXPECT_FALSE(page_->Tiles()[21]->IsChecked());
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{GetLiteralText("checked_errorbook_count_out")});

  // The tile's own check button must obey the same limit as a press on the tile.
  page_->Tiles()[21]->CheckButton()->click();
  EXPECT_FALSE(page_->Tiles()[21]->IsChecked());
  EXPECT_EQ(TakeMsgBoxTexts().size(), 1u);

  Press(0);
  EXPECT_EQ(Ticked().size(), 19u) << "the first note unticked and on show";
  // One place is free again, so the day of five gets just its third note.
  ClickHeader(3);
  EXPECT_EQ(Ticked().size(), 20u);
  // A checkable button toggles itself when clicked, so on a refusal it has to be set back, or the
  // preview would show a tick that the note does not have.
  page_->Preview()->SelectButton()->click();
  EXPECT_EQ(Ticked().size(), 20u) << "nor through the preview";
  EXPECT_FALSE(page_->Preview()->SelectButton()->isChecked());
  EXPECT_EQ(TakeMsgBoxTexts().size(), 1u);

  // Day 19 is fully ticked, so this click clears its 6 notes: 20 - 6 = 14.
  ClickHeader(1);
  EXPECT_EQ(Ticked().size(), 14u) << "unticking a whole day";
  EXPECT_EQ(HeaderTicks()[1], false);
}

TEST_F(ErrorNotePage, HeaderFollowsTheTicksOfItsDay) {
  ShowWith({{1, 20}, {2, 20}, {3, 19}});
  EXPECT_EQ(HeaderTicks(), (std::vector<bool>{false, false}));
  // Note 1 was ticked on loading; with note 2 the day is complete and its header ticks along.
  Press(1);
  EXPECT_EQ(HeaderTicks(), (std::vector<bool>{true, false}));
  EXPECT_EQ(page_->Preview()->GetIndex(), 2);
  EXPECT_FALSE(page_->Tiles()[0]->IsSelected());
  Press(1);
  EXPECT_EQ(HeaderTicks(), (std::vector<bool>{false, false}));
  EXPECT_TRUE(page_->Tiles()[1]->IsSelected()) << "a second press unticks but keeps it shown";
  // Unticks note 1, the last tick left, so there is nothing to call about; note 1 is now in the
  // preview, whose button can tick it again.
  Press(0);
  EXPECT_TRUE(page_->BottomBar()->CallButton()->isEnabled() == false);
  page_->Preview()->SelectButton()->click();
  EXPECT_EQ(Ticked(), std::vector<int64_t>{1});
  EXPECT_TRUE(page_->BottomBar()->CallButton()->isEnabled());
}

TEST_F(ErrorNotePage, CreatingAnErrorBookSendsTheNameAndEachIdAsItsOwnPair) {
  ShowWith({{7, 20}, {12, 20}, {30, 19}, {31, 19}});
  // Note 7 comes ticked from loading; these two presses add 12 and 30, and 31 stays out to show
  // that just the ticked ones are sent.
  Press(1);
  Press(2);
  EXPECT_EQ(Ticked(), (std::vector<int64_t>{7, 12, 30}));
  page_->SlotCreateErrorNote();
  ASSERT_TRUE(page_->NameWindow()->isVisible());
  auto* form = qobject_cast<MsgTipFormEx*>(page_->NameWindow()->TipForm());
  ASSERT_NE(form, nullptr);
  // Taken after the window has opened, so the one new request below must come from the confirm
  // button.
  const size_t before = recorder_.Count();
  form->Input()->setText(QString::fromUtf8("期中 错题&复习"));
  form->ConfirmButton()->click();
  EXPECT_FALSE(page_->NameWindow()->isVisible());
  ASSERT_EQ(recorder_.Count(), before + 1);
  const ApiRequest insert = recorder_.Last().request;
  EXPECT_EQ(insert.method, ApiRequest::Method::kPost);
  EXPECT_EQ(insert.path, "/errorBook/insert");
  EXPECT_EQ(insert.params.at("parentId"), "2001");
  EXPECT_EQ(insert.params.at("errorBook"), "期中 错题&复习");
  EXPECT_EQ(insert.repeatedKey, "ids");
  // One value for each id, in the order of the tiles, not one joined text.
  EXPECT_EQ(insert.repeatedValues, (std::vector<std::string>{"7", "12", "30"}));

  int turns = 0;
  // The turn to the error books is expected on the success reply, so the counter is connected just
  // before that reply is given.
  QObject::connect(page_.get(), &ErrorNoteFormEx::SignalTurnToErrorBookPage, [&] { ++turns; });
  recorder_.AnswerLast(RequestRecorder::Success(Json::Value()));
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(TakeMsgBoxTexts(),
            std::vector<QString>{QObject::tr("MY_STUDENT_ERRORBOOK_SUCCESS_MSGBOX")});
}

TEST_F(ErrorNotePage, NameWindowRefusesNamesAndCancelSendsNothing) {
  ShowWith({{7, 20}});
  struct Case {
    const char* name;
    QString text;
    bool sent;
  } const cases[] = {{"empty", "", false},
                     {"only spaces", "   ", false},
                     {"twenty characters", QString(20, QChar(0x9898)), true},
                     {"twenty-one characters", QString(21, QChar(0x9898)), false}};
  for (const Case& c : cases) {
    // AcceptedName gives an empty text for a refused name; 20 characters pass and 21 do not.
    EXPECT_EQ(MsgTipFormEx::AcceptedName(c.text).isEmpty(), !c.sent) << c.name;
  }
  page_->SlotCreateErrorNote();
  auto* form = qobject_cast<MsgTipFormEx*>(page_->NameWindow()->TipForm());
  const size_t before = recorder_.Count();
  // A refused name brings a message, sends nothing and leaves the window open, so that another
  // name can be typed.
  form->Input()->setText("   ");
  form->ConfirmButton()->click();
  EXPECT_EQ(recorder_.Count(), before);
  EXPECT_TRUE(page_->NameWindow()->isVisible());
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{QObject::tr("MSG_TIP_SHOWMSGBOX_MSG")});
  // The edit cuts the text before a name check sees it, so 25 letters become 20.
  form->Input()->setText(QString(25, 'a'));
  EXPECT_EQ(form->Input()->text().size(), 20) << "the input takes 20 at most";
  form->CancelButton()->click();
  EXPECT_FALSE(page_->NameWindow()->isVisible());
  EXPECT_EQ(recorder_.Count(), before);
}

TEST_F(ErrorNotePage, TheNameWindowMayGoBeforeThePage) {
  // Its parent is the main window, which deletes it among its children.
  ShowWith({{7, 20}});
  // Two later steps have to cope with the window being gone: the slot that would open it, and the
  // page's own destruction, which must not delete it again.
  delete page_->NameWindow();
  const size_t before = recorder_.Count();
  page_->SlotCreateErrorNote();
  EXPECT_EQ(recorder_.Count(), before);
  page_.reset();
}

TEST_F(ErrorNotePage, NothingTickedAsksForNotesFirst) {
  ShowWith({{7, 20}});
  // Takes back the tick set on loading, the only one there is.
  Press(0);
  ASSERT_TRUE(Ticked().empty());
  page_->SlotCreateErrorNote();
  EXPECT_FALSE(page_->NameWindow()->isVisible());
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{GetLiteralText("sel_courseware_error")});
}

TEST_F(ErrorNotePage, TutoringCallCarriesTheTickedNotes) {
  ShowWith({{7, 20}, {12, 20}, {30, 19}});
  // Only the first note's picture arrives, so the call has one note with a downloaded picture and
  // one without.
  pictures_.Answer(0, StudentTestPicture("n7.png", Qt::red));
  Press(2);
  page_->SlotStartCallErrorNote();
  ASSERT_EQ(calls_.size(), 1u);
  const One2OneCallInfo& call = calls_[0];
  EXPECT_EQ(call.launchFrom, "pc_errorbook");
  EXPECT_EQ(call.calleeId, 2001);
  EXPECT_EQ(call.peerAccid, "s_lin_xiaoyu");
  EXPECT_EQ(call.peerName, "林小雨");
  EXPECT_EQ(call.peerLogoUrl, "https://cdn.test/p.png");
  // Note 30, pressed last, is the second of the two notes carried, which matches 1. Each item's
  // own index is its place among the page's tiles instead, 0 and 2.
  EXPECT_EQ(call.launchIndex, 1);
  ASSERT_EQ(call.errorBookItems.size(), 2u);
  EXPECT_EQ(call.errorBookItems[0].index, 0);
  EXPECT_EQ(call.errorBookItems[0].itemId, 7);
  EXPECT_EQ(call.errorBookItems[0].text, "https://cdn.test/n7.png");
  EXPECT_FALSE(call.errorBookItems[0].title.empty()) << "the downloaded picture";
  EXPECT_EQ(call.errorBookItems[1].index, 2);
  EXPECT_EQ(call.errorBookItems[1].itemId, 30);
  EXPECT_TRUE(call.errorBookItems[1].title.empty()) << "a note without its picture yet";
}

// Holds the frame with the student list and the error notes. The page history is a singleton, so
// it is cleared before and after each test, or entries of one test would give the next a way back.
class StudentFrame : public ::testing::Test {
protected:
  StudentFrame() {
    HintTipForm::SetMaker([] { return new MsgTipFormEx(); });
    StackWidgetManager::GetInstance()->Clear();
    frame_ = std::make_unique<MyStudentEntrance>();
  }
  ~StudentFrame() override {
    frame_.reset();
    HintTipForm::SetMaker({});
    StackWidgetManager::GetInstance()->Clear();
  }
  size_t ListRequests() const {
    size_t count = 0;
    for (size_t i = 0; i < recorder_.Count(); ++i) {
      // Counted by path, since the error notes send their requests to the same recorder.
      count += recorder_.At(i).request.path == "/v3/relation/s" ? 1 : 0;
    }
    return count;
  }
  std::string NotesOf() const { return frame_->ErrorNotePage()->Student().parentId; }
  // The main window's switch to page 1.
  void Arrive(int sub, const MyStudentInfo* student) {
    // Empties the history and then enters this sub-page as its one entry, so there is nothing to
    // go back to after arriving.
    StackWidgetManager::GetInstance()->Clear();
    frame_->SwitchPage(sub, student, true);
    StackWidgetManager::GetInstance()->PushPage({1, sub, 0, 0});
  }

  StudentRequests recorder_;
  PictureRecorder pictures_;
  std::unique_ptr<MyStudentEntrance> frame_;
};

TEST_F(StudentFrame, HistoryStepsBetweenTheListAndTheErrorNotes) {
  Arrive(0, nullptr);
  EXPECT_EQ(frame_->CurrentSubPage(), 0);
  EXPECT_EQ(ListRequests(), 1u);
  EXPECT_FALSE(StackWidgetManager::GetInstance()->CanGoBackward());

  // Stands for picking a student in the list: the frame turns to the notes and adds a history
  // entry, which the moves below step over.
  emit frame_->StudentListPage()->SignalTurnToCreatePage(NoteStudent("2001"));
  EXPECT_EQ(frame_->CurrentSubPage(), 1);
  EXPECT_EQ(NotesOf(), "2001");
  const size_t requests = recorder_.Count();

  // The steps build on each other: back to the list, then forward to the notes. With two entries
  // in the history, just one direction is open at either end.
  struct Step {
    const char* name;
    void (MyStudentEntrance::*move)();
    int sub_page;
    bool can_go_back;
    bool can_go_forward;
  } const steps[] = {{"back", &MyStudentEntrance::GoBackward, 0, false, true},
                     {"forward", &MyStudentEntrance::GoForward, 1, true, false}};
  for (const Step& step : steps) {
    (frame_.get()->*step.move)();
    EXPECT_EQ(frame_->CurrentSubPage(), step.sub_page) << step.name;
    EXPECT_EQ(StackWidgetManager::GetInstance()->CanGoBackward(), step.can_go_back) << step.name;
    EXPECT_EQ(StackWidgetManager::GetInstance()->CanGoForward(), step.can_go_forward) << step.name;
  }
  EXPECT_EQ(recorder_.Count(), requests) << "stepping reloads nothing";
  EXPECT_EQ(NotesOf(), "2001");

  // Back on the list, another student is chosen; the new entry replaces the old way forward, so
  // the forward step closes.
  frame_->GoBackward();
  emit frame_->StudentListPage()->SignalTurnToCreatePage(NoteStudent("2002"));
  EXPECT_FALSE(StackWidgetManager::GetInstance()->CanGoForward());
  EXPECT_EQ(NotesOf(), "2002");
}

TEST_F(StudentFrame, SwitchPageNeedsAKnownSubPageAndARecord) {
  const MyStudentInfo student = NoteStudent("2003");
  struct Case {
    const char* name;
    int sub;
    const MyStudentInfo* record;
    bool refresh;
    int shown;
    // Requests since the base count, summed over the cases so far, not for this case alone.
    size_t requests;
  } const cases[] = {{"error notes without a record", 1, nullptr, true, 0, 0},
                     {"unknown sub-page", 5, &student, true, 0, 0},
                     {"list without refresh", 0, &student, false, 0, 0},
                     {"error notes of a student", 1, &student, true, 1, 1},
                     {"list with refresh", 0, nullptr, true, 0, 2}};
  const size_t base = recorder_.Count();
  // Run on one frame in this order: the refused switches leave the list on show, the fourth case
  // asks for the notes, and the fifth adds the list request, which makes 2.
  for (const Case& c : cases) {
    frame_->SwitchPage(c.sub, c.record, c.refresh);
    EXPECT_EQ(frame_->CurrentSubPage(), c.shown) << c.name;
    EXPECT_EQ(recorder_.Count(), base + c.requests) << c.name;
  }
  // Returning to the list does not clear the student of the error notes.
  EXPECT_EQ(NotesOf(), "2003");
}

TEST_F(StudentFrame, RelaysTheTrialGuideAndTheTurnToTheErrorBooks) {
  // Signals of the inner pages must come out of the frame once each, the first with its student.
  std::vector<std::string> guides;
  int turns = 0;
  QObject::connect(frame_.get(), &MyStudentEntrance::SignalShowPopTrailGuide,
                   [&](const MyStudentInfo& student) { guides.push_back(student.parentId); });
  QObject::connect(frame_.get(), &MyStudentEntrance::SignalTurnToErrorBookPage, [&] { ++turns; });
  emit frame_->StudentListPage()->SignalShowPopTrailGuide(NoteStudent("2004"));
  emit frame_->ErrorNotePage()->SignalTurnToErrorBookPage();
  EXPECT_EQ(guides, std::vector<std::string>{"2004"});
  EXPECT_EQ(turns, 1);
}

}  // namespace
