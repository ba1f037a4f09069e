/*
 * Drives StuItemDetailFormEx without a network, a running clock or a helper thread. The fixture
 * replaces the panel's call, chat, delay and clock hooks with recorders or fixed values, and its
 * request and picture recorders hold what was asked for until a test answers, so replies can come
 * in a chosen order. The usual path is to load a student, answer the record or error-book request,
 * run the delayed work and then read the widgets. Requests are addressed by index from a base
 * taken before the load, so a test that wants to answer an earlier student's request must keep
 * that base.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/records/one2one_call_info.h"
#include "foundation/string_util.h"
#include "foundation/time_value.h"
#include "foundation/user_folders.h"
#include "im/model/base_session_info.h"
#include "my_student/ui/error_book_image_item.h"
#include "my_student/ui/my_stu_empty_form_ex.h"
#include "my_student/ui/my_stu_eva_form_ex.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "student_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/support/request_recorder.h"
#include "ui_kit/flow_layout.h"
#include "tests/support/fresh_data_home.h"

namespace {

MyStudentInfo Student(const std::string& id) {
  MyStudentInfo student;
  student.parentId = id;
  student.parentName = u"林小雨";
  student.accid = "s_lin_xiaoyu";
  student.grade = u"初二";
  student.subject = u"数学";
  student.province = u"浙江";
  student.teachDuration = u"长期辅导";
  student.relBalance = 3;
  return student;
}

// The same rows answer both record and error-book requests, so each row carries the keys of both.
// Ids restart at 1 in every call, which means two pages made here repeat their ids.
Json::Value ReplyRows(int count, int64_t create_time = 1700000000) {
  Json::Value rows(Json::arrayValue);
  for (int i = 0; i < count; ++i) {
    Json::Value row;
    row["courseId"] = i + 1;
    row["title"] = "第" + std::to_string(i + 1) + "课";
    row["id"] = i + 1;
    row["errorName"] = "错题";
    row["errorUrl"] = "https://cdn.test/e" + std::to_string(i) + ".png";
    // The explicit Json::Int64 picks the 64-bit constructor of Json::Value whatever type int64_t
    // is on the platform.
    row["createTime"] = static_cast<Json::Int64>(create_time);
    rows.append(row);
  }
  return rows;
}

// Serves the panel's clock and the rows' createTime alike, so both sides of a day comparison are
// made in the same way.
int64_t ShanghaiTime(int year, int month, int day, int hour) {
  return TimeValue::FromDateTime(true, year, month, day, hour, 0, 0, 0).ToTimeT();
}

class DetailPanel : public ::testing::Test {
protected:
  void SetUp() override {
    panel_.SetCallStarter([this](const One2OneCallInfo& call) { calls_.push_back(call); });
    panel_.SetChatStarter([this](const BaseSessionInfo& chat) { chats_.push_back(chat); });
    panel_.SetDelayedPoster([this](std::function<void()> closure, int64_t delay_us) {
      // The delay is in microseconds: 50000 is 50 ms. Nothing waits for it here; the closure is
      // kept until RunDelayed.
      EXPECT_EQ(delay_us, 50000);
      delayed_.push_back(std::move(closure));
    });
    // Today is fixed at 1 March 2024, 10:00. Yesterday is then a leap day in another month, which
    // a comparison of day numbers alone would get wrong.
    panel_.SetClock([] { return ShanghaiTime(2024, 3, 1, 10); });
  }

  // Loads the student; its record request is number base, its error-book request base + 1.
  size_t Load(const MyStudentInfo& student) {
    const size_t base = recorder_.Count();
    panel_.LoadStudent(student);
    // EXPECT and not ASSERT, as gtest's fatal assertions return no value and don't compile in a
    // function that must return one.
    EXPECT_EQ(recorder_.Count(), base + 2);
    return base;
  }

  // Runs the delayed work as the helper thread's clock would, and what it queued
  // for the GUI thread.
  void RunDelayed() {
    // The list is moved out first because a closure may post more delayed work, and appending to
    // the vector being looped over would invalidate the loop. Such work waits for the next
    // RunDelayed.
    auto closures = std::move(delayed_);
    delayed_.clear();
    for (auto& closure : closures) {
      closure();
    }
    // Delivers the queued calls of all receivers at once, so the tests need no running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

  // Counts what is still in the object tree. A widget given to deleteLater stays in it until its
  // DeferredDelete event is delivered, so a test that expects old tiles or rows to be gone sends
  // those events first.
  int Tiles() const { return panel_.findChildren<ErrorBookImageItem*>().size(); }
  int RowCount() const { return panel_.findChildren<MyStuEvaFormEx*>().size(); }

  // Emits the signal directly, since the panel isn't shown and its scroll bar may have no range;
  // setValue with the current value would emit nothing. The panel's slot thus runs on every call,
  // also on two in a row.
  static void ScrollToEnd(QScrollArea* area) {
    emit area->verticalScrollBar()->valueChanged(area->verticalScrollBar()->maximum());
  }

  // Order matters: the recorders are built before the panel and destroyed after it, so whatever
  // the panel asks for while it is built or torn down still meets them.
  StudentRequests recorder_;
  PictureRecorder pictures_;
  StuItemDetailFormEx panel_;
  std::vector<One2OneCallInfo> calls_;
  std::vector<BaseSessionInfo> chats_;
  std::vector<std::function<void()>> delayed_;
};

TEST_F(DetailPanel, HeaderRules) {
  struct Case {
    const char* name;
    std::function<void(MyStudentInfo&)> change;
    // A pointer to the label's getter, so each case names the label it checks and the loop calls
    // it on the one panel.
    QLabel* (StuItemDetailFormEx::*label)() const;
    QString expected;
  } const cases[] = {
      {"grade and subject", [](MyStudentInfo&) {}, &StuItemDetailFormEx::GradeLabel,
       QString::fromUtf8("初二/数学")},
      {"no grade, no subject", [](MyStudentInfo& s) { s.grade.clear(); s.subject.clear(); },
       &StuItemDetailFormEx::GradeLabel, "--/--"},
      {"no province", [](MyStudentInfo& s) { s.province.clear(); },
       &StuItemDetailFormEx::ProvinceLabel, QObject::tr("COMMON_COME_FROM") + "--"},
      {"province", [](MyStudentInfo&) {}, &StuItemDetailFormEx::ProvinceLabel,
       QObject::tr("COMMON_COME_FROM") + QString::fromUtf8("浙江")},
      {"no tutoring kind", [](MyStudentInfo& s) { s.teachDuration.clear(); },
       &StuItemDetailFormEx::TermLabel, "--"},
      {"balance", [](MyStudentInfo&) {}, &StuItemDetailFormEx::BalanceLabel,
       "3.00" + QObject::tr("COMMON_YUAN")},
      {"no price", [](MyStudentInfo& s) { s.price = 0; }, &StuItemDetailFormEx::PriceLabel,
       QObject::tr("COMMON_NO_PRICE")},
      {"price", [](MyStudentInfo& s) { s.price = 80.26; }, &StuItemDetailFormEx::PriceLabel,
       "80.3" + QObject::tr("COMMON_PRICE_UNIT")},
      {"remark name", [](MyStudentInfo& s) { s.remarkName = u"小雨"; },
       &StuItemDetailFormEx::RemarkLabel, QString::fromUtf8("小雨")},
      {"no remark name", [](MyStudentInfo&) {}, &StuItemDetailFormEx::RemarkLabel,
       QString::fromUtf8("林小雨")},
  };
  // Each case changes a fresh student but loads it into the same panel, so it also proves that the
  // text of the case before is replaced. A price is rounded to one decimal, 80.26 to 80.3, while a
  // balance has two, 3 to 3.00.
  for (const Case& c : cases) {
    MyStudentInfo student = Student("2001");
    c.change(student);
    panel_.LoadStudent(student);
    EXPECT_EQ((panel_.*c.label)()->text(), c.expected) << c.name;
  }
  // The panel is never shown, so isVisible would be false for every child. isHidden reads the
  // label's own flag, which is why these tests ask for that.
  EXPECT_TRUE(panel_.PriceLabel()->isHidden());
  // Gender 0 alone gives the male icon; the other values tried, 2 and -5 included, give the female
  // one.
  for (const auto& [gender, style] : {std::pair{0, "lb_icon_male"}, {1, "lb_icon_female"},
                                      {2, "lb_icon_female"}, {-5, "lb_icon_female"}}) {
    MyStudentInfo student = Student("2001");
    student.gender = gender;
    panel_.LoadStudent(student);
    EXPECT_EQ(panel_.SexIcon()->objectName(), style) << gender;
  }
}

TEST_F(DetailPanel, RemarkChangesOnlyForTheShownStudent) {
  panel_.LoadStudent(Student("2001"));
  // The id is compared with the loaded student: 2002 isn't on show, so the label must keep the
  // name of 2001.
  panel_.SlotSetRemarkName("2002", u"别人");
  EXPECT_EQ(panel_.RemarkLabel()->text(), QString::fromUtf8("林小雨"));
  panel_.SlotSetRemarkName("2001", u"小雨");
  panel_.SlotSetRemarkName("2001", u"");
  EXPECT_EQ(panel_.RemarkLabel()->text(), QString::fromUtf8("林小雨"));
  std::vector<MyStudentInfo> created;
  QObject::connect(&panel_, &StuItemDetailFormEx::SignalTurnToCreatePage,
                   [&created](MyStudentInfo student) { created.push_back(student); });
  panel_.CreateErrorBookButton()->click();
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].remarkName, u"小雨");
  panel_.RemarkButton()->click();  // no callback yet: nothing
  int opened = 0;
  panel_.SetRemarkNameCallback([&opened] { ++opened; });
  panel_.RemarkButton()->click();
  EXPECT_EQ(opened, 1);
}

TEST_F(DetailPanel, CallAndMessageButtonsReachTheStudentOnlyWithANumericId) {
  panel_.LoadStudent(Student("2001"));
  SignalWaiter switched(&panel_, &StuItemDetailFormEx::SignalSwitchPage);
  panel_.CallButton()->click();
  panel_.MessageButton()->click();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].launchFrom, "pc_stu_item");
  EXPECT_EQ(calls_[0].calleeId, 2001);
  EXPECT_EQ(calls_[0].peerAccid, "s_lin_xiaoyu");
  EXPECT_EQ(calls_[0].peerName, "林小雨");
  ASSERT_EQ(chats_.size(), 1u);
  EXPECT_EQ(chats_[0].peer_user_id, 2001);
  EXPECT_EQ(chats_[0].session_id, "s_lin_xiaoyu");
  // Only one of the two clicks switches the page.
  EXPECT_EQ(switched.Count(), 1);
  // The whole id must be a number other than 0. "12x" checks that leading digits aren't enough,
  // since a lenient parse would call user 12. The count stays at the 1 made for 2001.
  for (const char* id : {"", "abc", "0", "12x"}) {
    panel_.LoadStudent(Student(id));
    panel_.CallButton()->click();
  }
  EXPECT_EQ(calls_.size(), 1u);
}

// Before the list or the details have given a student (their request failed) the panel
// is blank: its buttons opened a trial notice with an empty message box, a remark box
// for "的备注名" and an error-book page for nobody, whose call button rang user 0.
TEST_F(DetailPanel, TrialRemarkAndErrorBookButtonsActOnlyForAStudentWithANumericId) {
  SignalWaiter trials(&panel_, &StuItemDetailFormEx::SignalShowPopTrailGuide);
  SignalWaiter pages(&panel_, &StuItemDetailFormEx::SignalTurnToCreatePage);
  int remarks = 0;
  panel_.SetRemarkNameCallback([&remarks] { ++remarks; });
  // Runs before any load, after each of the four unusable ids and after 2001. The zero counts
  // therefore cover five rounds, and the last round alone gives one of each.
  const auto click_all = [this] {
    panel_.TrialButton()->click();
    panel_.RemarkButton()->click();
    panel_.CreateErrorBookButton()->click();
  };
  click_all();
  for (const char* id : {"", "abc", "0", "12x"}) {
    panel_.LoadStudent(Student(id));
    click_all();
  }
  EXPECT_EQ(trials.Count(), 0);
  EXPECT_EQ(remarks, 0);
  EXPECT_EQ(pages.Count(), 0);
  panel_.LoadStudent(Student("2001"));
  click_all();
  EXPECT_EQ(trials.Count(), 1);
  EXPECT_EQ(remarks, 1);
  EXPECT_EQ(pages.Count(), 1);
}

TEST_F(DetailPanel, CardsFollowTheStudent) {
  MyStudentInfo with_cards = Student("2001");
  // The last field of a card is its code, which decides what its button does.
  with_cards.cardInfos = {{"有新错题", true, "去看看", "421310"}, {"提醒", true, "提醒", "021000"}};
  panel_.LoadStudent(Student("2002"));
  EXPECT_TRUE(panel_.RemindFrame()->isHidden());
  panel_.LoadStudent(with_cards);
  EXPECT_FALSE(panel_.RemindFrame()->isHidden());
  EXPECT_EQ(panel_.CardColumn()->count(), 2);
  SignalWaiter create(&panel_, &StuItemDetailFormEx::SignalTurnToCreatePage);
  SignalWaiter switched(&panel_, &StuItemDetailFormEx::SignalSwitchPage);
  // The column keeps the order of cardInfos. Item 0, code 421310, asks for the error-book page;
  // item 1, code 021000, opens a chat and switches the page.
  panel_.CardColumn()->itemAt(0)->widget()->findChild<QPushButton*>()->click();
  panel_.CardColumn()->itemAt(1)->widget()->findChild<QPushButton*>()->click();
  EXPECT_EQ(create.Count(), 1);
  EXPECT_EQ(switched.Count(), 1);
  EXPECT_EQ(chats_.size(), 1u);
  // The count is read straight after the load, so the old cards must leave the layout at once,
  // even if their widgets are deleted later.
  panel_.LoadStudent(Student("2003"));
  EXPECT_EQ(panel_.CardColumn()->count(), 0);
  EXPECT_TRUE(panel_.RemindFrame()->isHidden());
}

TEST_F(DetailPanel, RecordPagesEmptyAndNoMoreTexts) {
  size_t base = Load(Student("2001"));
  EXPECT_EQ(recorder_.At(base).request.params.at("page"), "1");
  recorder_.Answer(base, RequestRecorder::Success(ReplyRows(10)));
  EXPECT_EQ(RowCount(), 10);
  EXPECT_TRUE(panel_.RecordEmptyPage()->isHidden());
  ScrollToEnd(panel_.RecordScroll());
  EXPECT_EQ(panel_.RecordLoadingLabel()->text(), QObject::tr("STU_ITEM_DETAIL_LB_LOADING_RECORD_1"));
  EXPECT_EQ(recorder_.Last().request.params.at("page"), "2");
  // An empty later page means the end of the list: the label changes its text and stays in view.
  // An empty first page, as for 2002 below, shows the empty page instead.
  recorder_.AnswerLast(RequestRecorder::Success(Json::Value(Json::arrayValue)));
  EXPECT_EQ(panel_.RecordLoadingLabel()->text(), QObject::tr("STU_ITEM_DETAIL_LB_LOADING_RECORD_0"));
  EXPECT_FALSE(panel_.RecordLoadingLabel()->isHidden());

  base = Load(Student("2002"));
  // Without this the 10 rows of 2001 could still be counted while they wait for their deferred
  // deletion.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(RowCount(), 0);
  EXPECT_TRUE(panel_.RecordLoadingLabel()->isHidden());
  recorder_.Answer(base, RequestRecorder::Success(Json::Value(Json::arrayValue)));
  EXPECT_FALSE(panel_.RecordEmptyPage()->isHidden());
  // The error-book tab was not opened for 2002, so its empty page and the disabled create button
  // must follow from the reply alone.
  recorder_.Answer(base + 1, RequestRecorder::Success(Json::Value(Json::arrayValue)));
  EXPECT_FALSE(panel_.ErrorBookEmptyPage()->isHidden());
  EXPECT_FALSE(panel_.CreateErrorBookButton()->isEnabled());
}

TEST_F(DetailPanel, LateRepliesForTheEarlierStudentAreDropped) {
  const size_t first = Load(Student("2001"));
  // Opened before the switch so that a delayed build for 2001 is already waiting when 2002 is
  // loaded.
  panel_.ErrorBookTab()->click();
  Load(Student("2002"));
  recorder_.Answer(first, RequestRecorder::Success(ReplyRows(3)));
  recorder_.Answer(first + 1, RequestRecorder::Success(ReplyRows(3)));
  RunDelayed();
  // Tiles need both an open tab and a page. Opening the tab for 2002 too would bring up the rows
  // of 2001 if the panel had kept them.
  panel_.ErrorBookTab()->click();
  RunDelayed();
  EXPECT_EQ(RowCount(), 0);
  EXPECT_EQ(Tiles(), 0);
  // The replies for 2002 never came, and no answer yet must not look like an empty answer.
  EXPECT_TRUE(panel_.RecordEmptyPage()->isHidden());
  EXPECT_EQ(pictures_.Count(), 0u);
}

TEST_F(DetailPanel, TheFirstErrorBookPageIsBuiltOnceWhenTabAndPageAreBothThere) {
  // Page first, then the tab.
  size_t base = Load(Student("2001"));
  // The panel keeps this page while the tab is closed; tiles are built only after the tab is
  // opened and the delay has run.
  recorder_.Answer(base + 1, RequestRecorder::Success(ReplyRows(2)));
  EXPECT_EQ(Tiles(), 0);
  panel_.ErrorBookTab()->click();
  panel_.ErrorBookTab()->click();  // a second opening within the delay posts nothing more
  ASSERT_EQ(delayed_.size(), 1u);
  EXPECT_EQ(panel_.Tabs()->currentIndex(), 1);
  RunDelayed();
  EXPECT_EQ(Tiles(), 2);
  panel_.RecordTab()->click();
  panel_.ErrorBookTab()->click();
  // The tiles stay once built: coming back to the tab posts no work, and there are still 2, not 4.
  EXPECT_TRUE(delayed_.empty());
  EXPECT_EQ(Tiles(), 2);

  // The tab first, then the page.
  base = Load(Student("2002"));
  EXPECT_EQ(panel_.Tabs()->currentIndex(), 0);
  panel_.ErrorBookTab()->click();
  // The delayed work finds no page to build from. The reply must then build the tiles itself, with
  // no further delay.
  RunDelayed();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Tiles(), 0);
  recorder_.Answer(base + 1, RequestRecorder::Success(ReplyRows(3)));
  EXPECT_EQ(Tiles(), 3);
  // The folder ends in the student's id, so the pictures of 2001 and 2002 are kept apart.
  EXPECT_EQ(pictures_.At(pictures_.Count() - 1).folder,
            UTF16ToUTF8(GetFilesDir()) + "stu_errornote/2002/");
}

TEST_F(DetailPanel, ErrorBookPagingStopsAfterAFailure) {
  const size_t base = Load(Student("2001"));
  recorder_.Answer(base + 1, RequestRecorder::Success(ReplyRows(10)));
  panel_.ErrorBookTab()->click();
  RunDelayed();
  ScrollToEnd(panel_.ErrorBookScroll());
  ScrollToEnd(panel_.ErrorBookScroll());  // a request is outstanding
  // Loading made two requests and page 2 is the third; the second scroll added none.
  ASSERT_EQ(recorder_.Count(), base + 3);
  EXPECT_EQ(recorder_.Last().request.params.at("page"), "2");
  // One row is enough to go on, so the next scroll sends a fourth request. The row repeats id 1 of
  // the first page and still gets a tile: 10 + 1 = 11.
  recorder_.AnswerLast(RequestRecorder::Success(ReplyRows(1)));
  EXPECT_EQ(Tiles(), 11);
  ScrollToEnd(panel_.ErrorBookScroll());
  recorder_.AnswerLast(RequestRecorder::Failure(500));
  // After the failure a further scroll asks for nothing, so the count stays at base + 4, and the
  // tiles already there remain.
  ScrollToEnd(panel_.ErrorBookScroll());
  EXPECT_EQ(recorder_.Count(), base + 4);
  EXPECT_EQ(Tiles(), 11);
}

TEST_F(DetailPanel, TilesUnderDateHeadersWithNewMarksForTodayAndYesterday) {
  const size_t base = Load(Student("2001"));
  // Deliberately unsorted: the last row goes back to 29 February after 27 February. A header
  // depends on the row before, not on the dates seen so far, so that day gets a second header.
  const int64_t times[] = {ShanghaiTime(2024, 3, 1, 8), ShanghaiTime(2024, 2, 29, 23),
                           ShanghaiTime(2024, 2, 29, 1), ShanghaiTime(2024, 2, 27, 9),
                           ShanghaiTime(2024, 2, 29, 9)};
  Json::Value rows(Json::arrayValue);
  for (const int64_t time : times) {
    rows.append(ReplyRows(1, time)[0]);
  }
  recorder_.Answer(base + 1, RequestRecorder::Success(rows));
  panel_.ErrorBookTab()->click();
  RunDelayed();
  std::vector<QString> shown;
  std::vector<bool> marks;
  FlowLayout* layout = panel_.ErrorBookLayout();
  // Flattens the layout to a list of strings. What is neither a tile nor a separator is cast to
  // QLabel unchecked, so a new kind of widget in this layout needs its own branch.
  for (int i = 0; i < layout->count(); ++i) {
    QWidget* widget = layout->itemAt(i)->widget();
    if (auto* tile = qobject_cast<ErrorBookImageItem*>(widget)) {
      shown.push_back("tile");
      marks.push_back(!tile->NewMark()->isHidden());
    } else if (widget->objectName() == "lb_seprator_dotted_2") {
      shown.push_back("-");
    } else {
      shown.push_back(static_cast<QLabel*>(widget)->text());
    }
  }
  // A separator stands between groups and not after the last one: 4 headers, 5 tiles, 3
  // separators.
  const std::vector<QString> expected = {
      QString::fromUtf8("2024年03月01日(星期五)"), "tile", "-",
      QString::fromUtf8("2024年02月29日(星期四)"), "tile", "tile", "-",
      QString::fromUtf8("2024年02月27日(星期二)"), "tile", "-",
      QString::fromUtf8("2024年02月29日(星期四)"), "tile"};
  EXPECT_EQ(shown, expected);
  // The calendar day counts, not the age in hours: 29 February 01:00 lies 33 hours before the
  // clock and is still marked, being yesterday. Only 27 February has no mark.
  EXPECT_EQ(marks, (std::vector<bool>{true, true, true, false, true}));
}

TEST_F(DetailPanel, AStudentWithoutANumericIdKeepsPicturesInTheFilesFolder) {
  panel_.LoadStudent(Student("../../etc"));
  // The id becomes part of the path only if it is a number; otherwise the folder stays the plain
  // files folder.
  EXPECT_EQ(panel_.ErrorBookCacheFolder(), GetFilesDir());
  EXPECT_EQ(recorder_.Count(), 0u);  // nothing asked for such an id
  panel_.LoadStudent(Student("2001"));
  EXPECT_EQ(panel_.ErrorBookCacheFolder(), GetFilesDir() + u"stu_errornote/2001/");
}

}  // namespace
