/*
 * Drives the friend windows as a user would and checks both what they show and what they send. The
 * text rules come first, on plain strings; then the application list with its paging and headers,
 * its single rows, the greeting window and the remark name window. Requests land in a recorder and
 * are answered by the test, so the order of answers is under its control. Several windows delete
 * themselves on closing, so deferred deletions are flushed by hand and pointers to such windows
 * are checked before use.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTextEdit>
#include <memory>

#include "my_student/student_text.h"
#include "my_student/ui/add_friend_form.h"
#include "my_student/ui/friend_apply_item_form_ex.h"
#include "my_student/ui/friend_apply_list_form_ex.h"
#include "my_student/ui/remark_name_form_ex.h"
#include "student_fixture.h"
#include "tests/shell/main_window_test_support.h"
#include "tests/support/request_recorder.h"
#include "tests/support/wait_until.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/s_toast.h"

namespace {

using namespace StudentText;

// Stands for the server's current time, in seconds. Application ages are subtracted from it, so
// results do not depend on the day the tests run.
constexpr int64_t kNow = 1709254800;

// Types each character as the keyboard would.
void TypeKeys(QWidget* widget, const QString& text) {
  // The key code is 0 because the edit fields insert the event's text. One event is sent per
  // UTF-16 unit, so an emoji would arrive as two halves.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

// For keys that act by their code, such as Return and Escape; no text is attached, so nothing is
// inserted.
void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}
constexpr int64_t kDay = 86400;

// The excess is taken from directly before the cursor, because that is where new input has just
// landed. With 20 + 10 + 22 = 52 characters, a limit of 50 and the cursor at 30, the "89" before
// the cursor goes and the cursor moves to 28. If the cut would split a surrogate pair, the whole
// pair goes, so the result can be shorter than the limit: 49 letters plus an emoji make 51 units
// and are cut to 49.
TEST(StudentText, CutBeforeTheCursorKeepsPairsWhole) {
  const std::u16string fifty(50, u'a');
  const std::u16string emoji = u"\U0001F600";
  struct Case {
    const char* name;
    std::u16string text;
    // Cursor and limit count UTF-16 units, so an emoji counts as two.
    int cursor;
    int limit;
    std::u16string kept;
    int kept_cursor;
  } const cases[] = {
      {"within the limit", u"abc", 2, 50, u"abc", 2},
      {"51st typed at the end", fifty + u"b", 51, 50, fifty, 50},
      {"typed in the middle", u"x" + fifty, 1, 50, fifty, 0},
      {"60 pasted into an empty box", fifty + u"0123456789", 60, 50, fifty, 50},
      {"pasted in the middle", std::u16string(20, u'a') + u"0123456789" + std::u16string(22, u'a'),
       30, 50, std::u16string(20, u'a') + u"01234567" + std::u16string(22, u'a'), 28},
      {"emoji over the limit goes whole", std::u16string(49, u'a') + emoji, 51, 50,
       std::u16string(49, u'a'), 49},
      {"emoji before the cut goes whole", u"a" + emoji + u"bc", 4, 3, u"ac", 1},
      {"cursor before the excess", u"abcdef", 0, 4, u"cdef", 0},
  };
  for (const Case& c : cases) {
    const Cut cut = CutBeforeCursor(c.text, c.cursor, c.limit);
    EXPECT_EQ(cut.text, c.kept) << c.name;
    EXPECT_EQ(cut.cursor, c.kept_cursor) << c.name;
  }
}

// Greetings and remarks part ways in two cases. Blank text becomes the fallback for a greeting but
// an empty string for a remark, and line breaks are removed from a greeting but kept in a remark.
// Both keep surrounding spaces when there is other text, and both drop an unpaired surrogate.
TEST(StudentText, WhatIsSentForGreetingsAndRemarks) {
  struct Case {
    const char* name;
    std::u16string typed;
    std::u16string greeting;
    std::u16string remark;
  } const cases[] = {
      {"empty", u"", u"默认", u""},
      {"spaces only", u"   \t ", u"默认", u""},
      {"spaces kept around text", u" ab ", u" ab ", u" ab "},
      {"lines joined", u"老师\n\n好\n", u"老师好", u"老师\n\n好\n"},
      {"emoji kept", u"好\U0001F600", u"好\U0001F600", u"好\U0001F600"},
      {"half an emoji dropped", u"小雨\xD83D", u"小雨", u"小雨"},
      {"control characters stay text",
       u"a\x01"
       u"b",
       u"a\x01"
       u"b",
       u"a\x01"
       u"b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GreetingToSend(c.typed, u"默认"), c.greeting) << c.name;
    EXPECT_EQ(RemarkNameToSend(c.typed), c.remark) << c.name;
  }
}

// Age is counted in whole days and must exceed seven. One second short of 8 days is still 7 whole
// days and counts as recent; exactly 8 days, 691200 seconds, is older. A server time of 0 means
// the clock is unknown and makes nothing older, and neither does a time in the future.
TEST(FriendApplyList, ApplicationsOlderThanSevenWholeDaysAreOlder) {
  struct Case {
    int64_t server_time;
    int64_t gmt_modify;
    bool older;
  } const cases[] = {
      {0, kNow - 30 * kDay, false},    {kNow, kNow, false},
      {kNow, kNow - 7 * kDay, false},  {kNow, kNow - 8 * kDay + 1, false},
      {kNow, kNow - 8 * kDay, true},   {kNow, 0, true},
      {kNow, kNow + 10 * kDay, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FriendApplyListFormEx::IsOlderThanAWeek(c.server_time, c.gmt_modify), c.older)
        << c.server_time - c.gmt_modify;
  }
}

// Builds a page from pairs of user id and age in days, so {"3", 8} is an application made eight
// days before kNow.
Json::Value Applications(std::initializer_list<std::pair<const char*, int64_t>> rows) {
  Json::Value list(Json::arrayValue);
  for (const auto& [id, age_days] : rows) {
    Json::Value row;
    row["userId"] = id;
    row["name"] = std::string("学生") + id;
    row["remark"] = "老师好";
    row["status"] = "applying";
    // Casting to jsoncpp's own 64-bit type keeps the choice of constructor unambiguous where
    // int64_t is a different type.
    row["gmtModify"] = static_cast<Json::Int64>(kNow - age_days * kDay);
    list.append(row);
  }
  return list;
}

// What the list shows, in layout order: "R" and "O" for the headers, user ids for rows.
std::vector<std::string> Shown(const FriendApplyListFormEx& list) {
  std::vector<std::string> shown;
  // Reads membership of the layout, not visibility: a header that was merely hidden but still in
  // the layout would be listed.
  for (int i = 0; i < list.Rows()->count(); ++i) {
    QWidget* widget = list.Rows()->itemAt(i)->widget();
    if (widget == list.RecentHeader()) {
      shown.push_back("R");
    } else if (widget == list.OlderHeader()) {
      shown.push_back("O");
    } else if (auto* row = qobject_cast<FriendApplyItemFormEx*>(widget)) {
      shown.push_back(row->Info().userId);
    }
  }
  return shown;
}

// Holds a list window and the recorder it talks to. The recorder is declared first, so it is
// destroyed last and is still there while the window goes.
class FriendListTest : public ::testing::Test {
protected:
  void SetUp() override { Build(kNow); }

  // The window gets its clock as a function, which lets a test choose the time. With 0 the
  // callback is never called, as if the server had not answered. Calling this again replaces the
  // window that SetUp made.
  void Build(int64_t server_time) {
    list_ = std::make_unique<FriendApplyListFormEx>(
        nullptr, [server_time](const FriendApplyListFormEx::TimeCallback& done) {
          if (server_time != 0) {
            done(server_time);
          }
        });
    QApplication::processEvents();
  }
  // Answers the newest request with the list and lets the queued signal arrive.
  void AnswerList(const ApiResult& result) {
    recorder_.AnswerLast(result);
    // Two conditions can end the wait, because an empty first page leaves the list busy and shows
    // the tip instead. isVisibleTo() is used since most tests never show the window itself. A
    // failed assertion here leaves just this helper, not the test.
    ASSERT_TRUE(WaitUntil(
        [this] { return !list_->IsBusy() || list_->TipsLabel()->isVisibleTo(list_.get()); }));
  }

  StudentRequests recorder_;
  std::unique_ptr<FriendApplyListFormEx> list_;
};

// Seven days is still recent and eight is not, so the older header goes in before row 3, at the
// start of the second page. The third page adds no further header. After page 1 is answered,
// Page() gives 2, the page to ask for next.
TEST_F(FriendListTest, HeadersFollowTheRowsAgesAcrossPages) {
  list_->Load(1, 10);
  ASSERT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(recorder_.Last().request.params, (ApiParams{{"page", "1"}, {"pageSize", "10"}}));
  AnswerList(RequestRecorder::Success(Applications({{"1", 0}, {"2", 7}})));
  EXPECT_EQ(Shown(*list_), (std::vector<std::string>{"R", "1", "2"}));
  EXPECT_EQ(list_->Page(), 2);
  list_->Load(2, 10);
  AnswerList(RequestRecorder::Success(Applications({{"3", 8}, {"4", 30}})));
  list_->Load(3, 10);
  AnswerList(RequestRecorder::Success(Applications({{"5", 40}})));
  EXPECT_EQ(Shown(*list_), (std::vector<std::string>{"R", "1", "2", "O", "3", "4", "5"}));
}

// When the very first row is already older, the recent header stays on top with nothing under it.
// Loading page 1 again starts over: the old rows leave, and the older header is taken out of the
// layout as well as hidden.
TEST_F(FriendListTest, AllOlderPutsBothHeadersFirstAndTheFirstPageReplacesTheRows) {
  list_->Load(1, 10);
  AnswerList(RequestRecorder::Success(Applications({{"1", 9}, {"2", 10}})));
  EXPECT_EQ(Shown(*list_), (std::vector<std::string>{"R", "O", "1", "2"}));
  list_->Load(1, 10);
  AnswerList(RequestRecorder::Success(Applications({{"3", 1}})));
  // Runs deletions that replacing the rows may have posted, before the layout is read.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Shown(*list_), (std::vector<std::string>{"R", "3"}));
  EXPECT_TRUE(list_->OlderHeader()->isHidden());
}

// Without a clock, a row 20 days old is placed under the recent header. Once the time arrives,
// just the rows added later are sorted by it: row 2 gets the older header in front of it, and row
// 1 stays where it was.
TEST_F(FriendListTest, WithoutTheServerClockNoOlderHeaderIsPlaced) {
  Build(0);
  list_->Load(1, 10);
  AnswerList(RequestRecorder::Success(Applications({{"1", 20}})));
  list_->SlotUpdateServerTime(kNow);
  list_->Load(2, 10);
  AnswerList(RequestRecorder::Success(Applications({{"2", 21}})));
  EXPECT_EQ(Shown(*list_), (std::vector<std::string>{"R", "1", "O", "2"}));
}

// A load while another is running is ignored. An empty later page and a failed one both end the
// busy state without moving the page on, so page 2 can be asked for again, and the rows already
// shown remain.
TEST_F(FriendListTest, PagingStatesEmptyFailedAndBusy) {
  list_->Load(1, 10);
  list_->Load(1, 10);  // busy: ignored
  EXPECT_EQ(recorder_.Count(), 1u);
  AnswerList(RequestRecorder::Success(Applications({{"1", 0}})));
  list_->Load(2, 10);
  AnswerList(RequestRecorder::Success(Json::Value(Json::arrayValue)));
  EXPECT_EQ(list_->Page(), 2);  // an empty later page keeps the page to ask again
  EXPECT_FALSE(list_->IsBusy());
  list_->Load(2, 10);
  recorder_.AnswerLast(RequestRecorder::Failure(500));
  // The failure is announced in a message box, so the appearance of its text is what marks the
  // answer as handled.
  ASSERT_TRUE(WaitUntil([this] { return !TakeMsgBoxTexts().empty(); }));
  EXPECT_EQ(list_->Page(), 2);
  EXPECT_FALSE(list_->IsBusy());
  EXPECT_EQ(Shown(*list_), (std::vector<std::string>{"R", "1"}));
}

// The list deliberately stays busy after an empty first page. That state is what holds back both
// the scroll and the explicit load, so the request count remains 1.
TEST_F(FriendListTest, AnEmptyFirstPageShowsTheTipAndAsksForNothingMore) {
  list_->Load(1, 10);
  AnswerList(RequestRecorder::Success(Json::Value()));
  EXPECT_TRUE(list_->TipsLabel()->isVisibleTo(list_.get()));
  EXPECT_TRUE(list_->IsBusy());
  list_->SlotOnScrollChanged(list_->ScrollArea()->verticalScrollBar()->maximum());
  list_->Load(1, 10);
  EXPECT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(Shown(*list_), (std::vector<std::string>{"R"}));
}

// The slot is handed the scroll bar's maximum directly, so no real scrolling is needed. The page
// size of 3 from the first load must be carried over to the second request.
TEST_F(FriendListTest, ScrollingToTheBottomAsksForTheNextPage) {
  list_->Load(1, 3);
  AnswerList(RequestRecorder::Success(Applications({{"1", 0}, {"2", 0}, {"3", 0}})));
  list_->SlotOnScrollChanged(list_->ScrollArea()->verticalScrollBar()->maximum());
  ASSERT_EQ(recorder_.Count(), 2u);
  EXPECT_EQ(recorder_.Last().request.params, (ApiParams{{"page", "2"}, {"pageSize", "3"}}));
}

// A refused accept shows the message and leaves the window open with a row that can be used again.
// A successful one signals that the unread count should be refreshed, shows the toast and closes
// the window.
TEST_F(FriendListTest, AcceptRefreshesTheCountShowsAToastAndCloses) {
  list_->Load(1, 10);
  AnswerList(RequestRecorder::Success(Applications({{"2001", 0}})));
  list_->show();
  QPointer<FriendApplyListFormEx> alive(list_.get());
  // Makes closing delete the window, so that the guarded pointer set just before can prove it was
  // closed.
  list_->setAttribute(Qt::WA_DeleteOnClose);
  SignalWaiter refresh(list_.get(), &FriendApplyListFormEx::SignalRefreshUnread);
  auto* row = list_->findChild<FriendApplyItemFormEx*>();
  ASSERT_NE(row, nullptr);

  row->AcceptButton()->click();
  ASSERT_EQ(recorder_.Count(), 2u);
  EXPECT_EQ(recorder_.Last().request.path, "/relation/accept/friend/2001-0");
  recorder_.AnswerLast(RequestRecorder::Failure(30001));
  QApplication::processEvents();
  EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(), "failed");
  EXPECT_EQ(refresh.Count(), 0);
  ASSERT_FALSE(alive.isNull());

  row->AcceptButton()->click();
  recorder_.AnswerLast(RequestRecorder::Success(Json::Value()));
  ASSERT_TRUE(refresh.Wait());
  EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(), QString::fromUtf8("已添加为好友"));
  // Ownership must be given up before the deferred deletion runs; otherwise the unique_ptr would
  // delete the window a second time.
  list_.release();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

// An empty message is replaced by the general failure text, and a given one is shown as it is.
// List failures appear in a message box, accept and reject failures in the toast.
TEST_F(FriendListTest, AFailureWithoutAMessageStillSaysSomethingFailed) {
  const QString fallback = QString::fromUtf8("请求失败，请稍后重试");
  list_->Load(1, 10);
  AnswerList(RequestRecorder::Success(Applications({{"2001", 0}})));
  // Takes away boxes left from before, so that the first case sees just its own.
  TakeMsgBoxTexts();
  struct Case {
    const char* action;
    const char* msg;
    QString shown;
  } const cases[] = {
      {"list", "", fallback},         {"list", "failed", "failed"}, {"accept", "", fallback},
      {"accept", "failed", "failed"}, {"reject", "", fallback},     {"reject", "failed", "failed"},
  };
  for (const Case& c : cases) {
    const std::string action = c.action;
    // The toast is a single shared object that keeps its last text. Without clearing it, the wait
    // below would end at once on the previous case's message.
    SToast::GetInstance()->MessageLabel()->clear();
    if (action == "list") {
      // Failures do not advance the page, so page 2 remains the right one to ask for in both list
      // cases.
      list_->Load(2, 10);
    } else if (action == "accept") {
      list_->SlotAcceptApply("2001");
    } else {
      list_->SlotRejectApply("2001");
    }
    ApiResult failure = RequestRecorder::Failure(1);
    failure.msg = c.msg;
    recorder_.AnswerLast(failure);
    if (action == "list") {
      std::vector<QString> boxes;
      // Stores the texts found by the poll, so the check below looks at the same boxes that ended
      // the wait.
      ASSERT_TRUE(WaitUntil([&boxes] {
        boxes = TakeMsgBoxTexts();
        return !boxes.empty();
      })) << c.action
          << c.msg;
      EXPECT_EQ(boxes, std::vector<QString>{c.shown}) << c.action << c.msg;
    } else {
      ASSERT_TRUE(WaitUntil([] {
        return !SToast::GetInstance()->MessageLabel()->text().isEmpty();
      })) << c.action
          << c.msg;
      EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(), c.shown) << c.action << c.msg;
    }
  }
}

// The status is matched exactly, including case: "Applying" and an empty status offer neither the
// button nor a label. isHidden() is asked because the row is never shown, and isVisible() would be
// false for everything in it.
TEST(FriendApplyItem, TheStatusChoosesWhatTheRowOffers) {
  struct Case {
    const char* status;
    bool accept;
    bool accepted;
    bool rejected;
  } const cases[] = {
      {"applying", true, false, false},  {"normal", false, true, false},
      {"delete", false, false, true},    {"", false, false, false},
      {"Applying", false, false, false},
  };
  for (const Case& c : cases) {
    FriendApplyItemFormEx row;
    row.SetInfo({"s", "1", u"林", "", u"", u"", u"hi", c.status});
    EXPECT_EQ(!row.AcceptButton()->isHidden(), c.accept) << c.status;
    EXPECT_EQ(!row.AcceptedLabel()->isHidden(), c.accepted) << c.status;
    EXPECT_EQ(!row.RejectedLabel()->isHidden(), c.rejected) << c.status;
  }
}

// Names are shown as plain text, so markup typed into a name appears literally. Of a greeting just
// the first line is shown, and one of 80 characters is shortened to end in dots. Clicking does not
// disable the button by itself: two clicks give two signals.
TEST(FriendApplyItem, NamesAndGreetingsArePlainAndCut) {
  FriendApplyItemFormEx row;
  SignalWaiter accept(&row, &FriendApplyItemFormEx::SignalAcceptApply);
  row.SetInfo({"s", "7", u"<b>林</b>", "", u"", u"", u"第一行\n第二行", "applying"});
  EXPECT_EQ(row.NameLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(row.NameLabel()->text(), "<b>林</b>");
  EXPECT_EQ(row.CommentLabel()->text(), QString::fromUtf8("第一行"));
  row.SetInfo({"s", "7", u"林", "", u"", u"", std::u16string(80, u'长'), "applying"});
  EXPECT_TRUE(row.CommentLabel()->text().endsWith("..."));
  row.AcceptButton()->click();
  row.AcceptButton()->click();
  EXPECT_EQ(accept.Count(), 2);
}

// The greeting window may already be gone when a test ends, since sending closes it. TearDown
// therefore asks GetAddFriendForm(), which gives null after deletion, and does not touch window_.
class AddFriendTest : public ::testing::Test {
protected:
  void SetUp() override { window_ = ShowAddFriendForm("2001"); }
  void TearDown() override {
    if (GetAddFriendForm() != nullptr) {
      GetAddFriendForm()->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  StudentRequests recorder_;
  AddFriendForm* window_ = nullptr;
};

// The 51st letter is removed as soon as it is typed, so the counter never reads 51/50. Sixty
// characters inserted into the cleared box lose their last ten, which lie right before the cursor.
TEST_F(AddFriendTest, TheCounterFollowsAndTheExcessBeforeTheCursorGoes) {
  QTextEdit* edit = window_->TextEdit();
  edit->setFocus();
  TypeKeys(edit, QString(50, 'a'));
  EXPECT_EQ(window_->WordsLimit()->text(), "50/50");
  TypeKeys(edit, "b");
  EXPECT_EQ(edit->toPlainText(), QString(50, 'a'));
  EXPECT_EQ(window_->WordsLimit()->text(), "50/50");
  edit->clear();
  edit->insertPlainText(QString(50, 'x') + "0123456789");
  EXPECT_EQ(edit->toPlainText(), QString(50, 'x'));
  EXPECT_EQ(window_->WordsLimit()->text(), "50/50");
}

// Three spaces count as blank, so the placeholder goes out as the greeting. The window can be
// looked up until its deferred deletion has run, hence the flush before the null check.
TEST_F(AddFriendTest, SendingClosesAndUsesThePlaceholderForBlankText) {
  window_->TextEdit()->setPlainText("   ");
  window_->CommitButton()->click();
  ASSERT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(recorder_.Last().request.params.at("remark"),
            window_->TextEdit()->placeholderText().toStdString());
  EXPECT_EQ(recorder_.Last().request.params.at("peerId"), "2001");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(GetAddFriendForm(), nullptr);
}

// Opening for another student while the window is open changes just the recipient: the text stays,
// and the request goes to 2002. The line break is removed on sending.
TEST_F(AddFriendTest, ASecondStudentKeepsTheTextAndGetsTheRequest) {
  window_->TextEdit()->setPlainText(QString::fromUtf8("你好\n我是王老师"));
  EXPECT_EQ(ShowAddFriendForm("2002"), window_);
  window_->CommitButton()->click();
  ASSERT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(recorder_.Last().request.params.at("peerId"), "2002");
  EXPECT_EQ(recorder_.Last().request.params.at("remark"), "你好我是王老师");
}

// Keeps a plain pointer for use and a guarded one that turns null when the window is deleted. The
// window's callback writes to reported_ through the fixture, so TearDown makes sure the window
// goes first.
class RemarkNameTest : public ::testing::Test {
protected:
  void Open(const std::u16string& current) {
    window_ = ShowRemarkNameForm("2001", u"林小雨", current,
                                 [this](const std::string& id, const std::u16string& name) {
                                   reported_.emplace_back(id, name);
                                 });
    alive_ = window_;
  }
  void TearDown() override {
    if (!alive_.isNull()) {
      window_->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Not a plain query: it runs pending deletions before looking. That lets it serve as a condition
  // for WaitUntil.
  bool Closed() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive_.isNull();
  }

  StudentRequests recorder_;
  RemarkNameFormEx* window_ = nullptr;
  QPointer<RemarkNameFormEx> alive_;
  std::vector<std::pair<std::string, std::u16string>> reported_;
};

// The form darkens the main window's face as the window's own cover does: it must
// stand exactly over that face wherever the window stands, not beside it.
TEST_F(RemarkNameTest, CoversExactlyTheMainWindowsFace) {
  MainWindowFixture main;
  MainWindow* main_window = main.Open();
  // Moved off the screen's origin so that a form placed without regard to the main window's
  // position would fail the comparison.
  main_window->move(35, 25);
  Open(u"");
  const QWidget* face = main_window->Cover();
  EXPECT_EQ(window_->frameGeometry(), QRect(face->mapToGlobal(QPoint(0, 0)), face->size()));
  // Closed here because the main window is destroyed at the end of the test body, before TearDown
  // runs.
  window_->close();
}

// Six units is the limit, so typing "abcdefgh" leaves "abcdef". The second Open() points both
// window pointers at the form it gets back.
TEST_F(RemarkNameTest, OpensPrefilledOrWithThePlaceholderAndAtMostSixCharacters) {
  Open(u"小雨");
  EXPECT_EQ(window_->NameEdit()->text(), QString::fromUtf8("小雨"));
  EXPECT_EQ(window_->WhoesLabel()->text(), QString::fromUtf8("林小雨的备注名："));
  window_->close();
  Open(u"");
  EXPECT_FALSE(window_->NameEdit()->placeholderText().isEmpty());
  window_->NameEdit()->setFocus();
  TypeKeys(window_->NameEdit(), "abcdefgh");
  EXPECT_EQ(window_->NameEdit()->text(), "abcdef");
}

// Five letters plus an emoji make seven units against a limit of six, which would leave the first
// half of the pair. That half must go, leaving five characters, not six.
TEST_F(RemarkNameTest, HalfAnEmojiLeftByTheLimitIsDropped) {
  Open(u"");
  window_->NameEdit()->setFocus();
  TypeKeys(window_->NameEdit(), "abcde");
  window_->NameEdit()->insert(QString::fromUtf16(u"\U0001F600"));
  // Raised explicitly so that the clean-up of the text does not depend on insert() emitting the
  // signal.
  emit window_->NameEdit()->textEdited(window_->NameEdit()->text());
  EXPECT_EQ(window_->NameEdit()->text(), "abcde");
}

// Return commits like the button. Spaces alone are sent as an empty name, and the callback reports
// the name that was sent, not the spaces that were typed.
TEST_F(RemarkNameTest, SpacesOnlySendTheEmptyNameAndSuccessReportsIt) {
  Open(u"小雨");
  window_->NameEdit()->setText("   ");
  PressKey(window_->NameEdit(), Qt::Key_Return);
  ASSERT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(recorder_.Last().request.params.at("remarkName"), "");
  recorder_.AnswerLast(RequestRecorder::Success(Json::Value()));
  ASSERT_TRUE(WaitUntil([this] { return Closed(); }));
  ASSERT_EQ(reported_.size(), 1u);
  EXPECT_EQ(reported_[0], (std::pair<std::string, std::u16string>{"2001", u""}));
}

// Two clicks send two requests. The first answer, a failure, closes the window without a report;
// the second is a success but has no window left to act on, so it reports nothing either.
TEST_F(RemarkNameTest, SpacesAroundTextAreKeptAndAFailureReportsNothing) {
  Open(u"");
  window_->NameEdit()->setText(" ab ");
  window_->OkButton()->click();
  window_->OkButton()->click();
  ASSERT_EQ(recorder_.Count(), 2u);
  EXPECT_EQ(recorder_.At(0).request.params.at("remarkName"), " ab ");
  recorder_.Answer(0, RequestRecorder::Failure(500));
  ASSERT_TRUE(WaitUntil([this] { return Closed(); }));
  recorder_.Answer(1, RequestRecorder::Success(Json::Value()));  // dropped: the window is gone
  QApplication::processEvents();
  EXPECT_TRUE(reported_.empty());
}

// Escape must not close the form, and Cancel must close it without a request or a report.
TEST_F(RemarkNameTest, EscapeLeavesItOpenAndCancelSendsNothing) {
  Open(u"");
  PressKey(window_, Qt::Key_Escape);
  EXPECT_FALSE(Closed());
  window_->CancelButton()->click();
  EXPECT_TRUE(Closed());
  EXPECT_EQ(recorder_.Count(), 0u);
  EXPECT_TRUE(reported_.empty());
}

}  // namespace
