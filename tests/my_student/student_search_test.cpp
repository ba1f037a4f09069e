/*
 * Follows a student search from the page's requests, through paging and the empty state, down to a
 * single result card. Page tests answer recorded requests by hand and scroll a really shown
 * widget, because reaching the end of the list is what asks for more. Card tests need no requests:
 * they fill a card from a record, then read its labels or press its parts and collect what the
 * callbacks receive. One test enters through the main window's page slot to check that the query
 * gets passed on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "foundation/literal_text.h"
#include "foundation/records/one2one_call_info.h"
#include "im/model/base_session_info.h"
#include "my_student/my_student_start_up.h"
#include "my_student/ui/search_empty_widget.h"
#include "ui_kit/custom_head_form_ex.h"
#include "my_student/ui/search_stu_item.h"
#include "my_student/ui/search_student_form.h"
#include "shell/main_window/main_window_pages.h"
#include "student_fixture.h"
#include "tests/support/request_recorder.h"

namespace {

// Ids run upwards from first_id, so Found(3, 3001) gives 3001 to 3003. Different starting ids let
// a test tell which reply a card came from.
Json::Value Found(int count, int first_id = 2001) {
  Json::Value rows(Json::arrayValue);
  for (int i = 0; i < count; ++i) {
    Json::Value row;
    row["parent_id"] = first_id + i;
    row["parent_name"] = "林同学" + std::to_string(i + 1);
    row["accid"] = "s_" + std::to_string(first_id + i);
    rows.append(row);
  }
  return rows;
}

class SearchPageTest : public ::testing::Test {
protected:
  // Scrolling needs real geometry: the page is shown at a fixed size, and ten cards must overflow
  // it to give the scroll bar a range.
  SearchPageTest() {
    page_.resize(900, 500);
    page_.show();
  }

  ApiParams Sent(size_t index) const { return recorder_.At(index).request.params; }
  size_t CardCount() const { return page_.Cards().size(); }
  // Lays the cards out and scrolls to the end of the list.
  void ScrollToEnd() {
    // New cards show on a queued call; the layout then needs its own turn.
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
    }
    QScrollBar* bar = page_.ScrollBar();
    // A fatal assertion leaves only this helper, not the calling test, whose later checks still
    // run. With a maximum of 0 there would be nothing to scroll and no further page would be asked
    // for.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
  }
  // The empty state and the list have to swap places, so both are checked. isHidden() reads a
  // widget's own state and doesn't depend on whether its parents are shown.
  bool ShowsEmptyState() const {
    return !page_.EmptyState()->isHidden() && page_.ScrollArea()->isHidden();
  }

  StudentRequests recorder_;
  SearchStudentForm page_;
};

TEST_F(SearchPageTest, PagesStartAtTheCardCountAndOneRequestRunsAtATime) {
  page_.StartSearch("林");
  ASSERT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(Sent(0), (ApiParams{{"query", "林"}, {"page", "0"}, {"pageSize", "10"}}));
  // The first request is still unanswered, so this one must be swallowed rather than queued or
  // sent.
  page_.RequestPage("林");
  EXPECT_EQ(recorder_.Count(), 1u);
  recorder_.AnswerLast(RequestRecorder::Success(Found(10)));
  EXPECT_EQ(CardCount(), 10u);
  EXPECT_FALSE(page_.IsBusy());
  ScrollToEnd();
  ASSERT_EQ(recorder_.Count(), 2u);
  // The page parameter carries the number of cards already held, not a page number: after ten
  // cards it is "10", not "1".
  EXPECT_EQ(Sent(1).at("page"), "10");
  ScrollToEnd();
  EXPECT_EQ(recorder_.Count(), 2u);
  recorder_.AnswerLast(RequestRecorder::Success(Found(3, 3001)));
  ASSERT_EQ(CardCount(), 13u);
  EXPECT_EQ(page_.ShownCount(), 13);
  EXPECT_EQ(page_.Cards()[12]->Student().parent_id, 3003);
  ScrollToEnd();
  ASSERT_EQ(recorder_.Count(), 3u);
  // Ten cards plus three make 13. A page shorter than pageSize doesn't end the paging; the next
  // scroll still asks.
  EXPECT_EQ(Sent(2).at("page"), "13");
}

TEST_F(SearchPageTest, ANewSearchDropsTheEarlierRepliesAndSendsItsOwnRequest) {
  page_.StartSearch("林");
  page_.StartSearch("赵&=+%");
  ASSERT_EQ(recorder_.Count(), 2u);
  // The characters &, =, + and % arrive in the parameters unchanged, so the page itself must not
  // escape them.
  EXPECT_EQ(Sent(1), (ApiParams{{"query", "赵&=+%"}, {"page", "0"}, {"pageSize", "10"}}));
  EXPECT_EQ(page_.QueryLabel()->text(), QString::fromUtf8("赵&=+%"));
  // Plain text keeps Qt from reading a typed query as markup.
  EXPECT_EQ(page_.QueryLabel()->textFormat(), Qt::PlainText);
  // The replaced request is answered twice, once with success and once with failure. Neither may
  // add cards or raise a message box.
  recorder_.Answer(0, RequestRecorder::Success(Found(5)));
  recorder_.Answer(0, RequestRecorder::Failure(500));
  EXPECT_EQ(CardCount(), 0u);
  EXPECT_TRUE(TakeMsgBoxTexts().empty());
  // Busy now belongs to the second request; a dropped reply that cleared it would let another
  // request start alongside.
  EXPECT_TRUE(page_.IsBusy());
  recorder_.Answer(1, RequestRecorder::Success(Found(2, 4001)));
  ASSERT_EQ(CardCount(), 2u);
  EXPECT_EQ(page_.Cards()[0]->Student().parent_id, 4001);
}

TEST_F(SearchPageTest, TheEmptyStateShowsOnlyWhenTheFirstPageIsEmpty) {
  page_.StartSearch("无此人");
  // An empty first page is a success with no rows, so it changes the label and the list instead of
  // raising an error.
  recorder_.AnswerLast(RequestRecorder::Success(Json::Value(Json::arrayValue)));
  EXPECT_TRUE(ShowsEmptyState());
  EXPECT_EQ(page_.RightLabel()->text(), GetLiteralText("find_no_stu_with_condition"));
  page_.StartSearch("林");
  recorder_.AnswerLast(RequestRecorder::Success(Found(10)));
  EXPECT_FALSE(ShowsEmptyState());
  EXPECT_EQ(page_.RightLabel()->text(), GetLiteralText("find_all_stu"));
  ScrollToEnd();
  // The same empty reply on a later page only means there is nothing more: the ten cards and the
  // label stay.
  recorder_.AnswerLast(RequestRecorder::Success(Json::Value(Json::arrayValue)));
  EXPECT_FALSE(ShowsEmptyState());
  EXPECT_EQ(CardCount(), 10u);
  EXPECT_EQ(page_.RightLabel()->text(), GetLiteralText("find_all_stu"));
}

TEST_F(SearchPageTest, AFailureSaysSoAndKeepsTheCards) {
  page_.StartSearch("林");
  recorder_.AnswerLast(RequestRecorder::Success(Found(10)));
  ScrollToEnd();
  // This failure hits the second page, so the first page's cards must survive it.
  recorder_.AnswerLast(RequestRecorder::Failure(500));
  EXPECT_EQ(TakeMsgBoxTexts().size(), 1u);
  EXPECT_EQ(CardCount(), 10u);
  // Busy has to be cleared on failure too, or the page could never ask again.
  EXPECT_FALSE(page_.IsBusy());
  EXPECT_FALSE(ShowsEmptyState());
}

TEST(SearchPageSlot, ThePageSearchesWhatTheTopBarHandsIt) {
  // Must run before the lookup, since the test relies on it to fill the slot's two functions.
  StartMyStudent();
  const MainWindowPage& slot = GetMainWindowPages()[kPageSearch];
  ASSERT_TRUE(slot.create && slot.search);
  StudentRequests recorder;
  QWidget parent;
  QWidget* page = slot.create(&parent);
  slot.search(page, "林");
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Last().request.params.at("query"), "林");
}

// State, remark, duration and price are left at their defaults, which the "plain" case expects to
// show as online, "--" and the unset price text.
SearchStudentInfo CardStudent() {
  SearchStudentInfo student;
  student.parent_id = 2001;
  student.accid = "s_lin_xiaoyu";
  student.parent_name = u"林小雨";
  student.portrait_url = "https://p/lin.png";
  student.grade = u"初二";
  student.subject = u"数学";
  student.province = u"浙江";
  return student;
}

TEST(SearchCard, ShowsTheRemarkNameStateDurationAndPrice) {
  // Each change is applied to a fresh CardStudent(), so a case names only what differs. The status
  // style is compared with the label's object name.
  struct Case {
    const char* name;
    std::function<void(SearchStudentInfo&)> change;
    QString shown_name;
    const char* status_style;
    QString status_text;
    QString duration;
    QString price;
  };
  const QString unit = QObject::tr("COMMON_PRICE_UNIT");
  const Case cases[] = {
      {"plain", [](SearchStudentInfo&) {}, "林小雨", "lb_online", GetLiteralText("state_online"),
       "--", GetLiteralText("unset_price")},
      {"remark, in a lesson",
       [](SearchStudentInfo& s) {
         // The remark wins over the parent's name, and its tags must appear as typed characters.
         s.student_remark_name = u"<b>小雨</b>";
         s.parent_status = 1;
         s.teachDuration = u"长期辅导";
         // Prices show two decimals followed by the unit, so 12.5 becomes "12.50" plus the unit.
         s.price = 12.5;
       },
       "<b>小雨</b>", "lb_busy", GetLiteralText("state_classing"), "长期辅导", "12.50" + unit},
      {"state 2 online, offline is 3", [](SearchStudentInfo& s) { s.parent_status = 3; }, "林小雨",
       "lb_offline", GetLiteralText("state_offline"), "--", GetLiteralText("unset_price")},
      {"unknown state keeps online, first line only",
       [](SearchStudentInfo& s) {
         // A state the card doesn't know, such as 7, falls back to online rather than to offline.
         s.parent_status = 7;
         // Text from the line break on is dropped, leaving only "林".
         s.parent_name = u"林\n小雨";
       },
       "林", "lb_online", GetLiteralText("state_online"), "--", GetLiteralText("unset_price")},
  };
  for (const Case& c : cases) {
    SearchStudentInfo student = CardStudent();
    c.change(student);
    // A new card for each case keeps one case's texts from hiding a missing update in the next.
    SearchStuItem card;
    card.SetInfo(student);
    EXPECT_EQ(card.NameLabel()->text(), c.shown_name) << c.name;
    EXPECT_EQ(card.NameLabel()->textFormat(), Qt::PlainText) << c.name;
    EXPECT_EQ(card.StatusLabel()->objectName(), c.status_style) << c.name;
    EXPECT_EQ(card.StatusLabel()->text(), c.status_text) << c.name;
    EXPECT_EQ(card.TeachDurationLabel()->text(), c.duration) << c.name;
    EXPECT_EQ(card.PriceLabel()->text(), c.price) << c.name;
    EXPECT_EQ(card.GradeSubjectLabel()->text(), QString::fromUtf8("初二/数学")) << c.name;
  }
  SearchStudentInfo wide = CardStudent();
  // Twelve characters are too long for the name label. Only the ending is checked, so the test
  // doesn't fix where the cut falls.
  wide.parent_name = u"林小雨林小雨林小雨林小雨";
  SearchStuItem card;
  card.SetInfo(wide);
  EXPECT_TRUE(card.NameLabel()->text().endsWith("...")) << card.NameLabel()->text().toStdString();
}

TEST(SearchCard, ButtonsChatAndCallAndAPressElsewhereOpensTheDetails) {
  SearchStuItem card;
  card.SetInfo(CardStudent());
  std::vector<BaseSessionInfo> chats;
  std::vector<One2OneCallInfo> calls;
  std::vector<std::pair<int64_t, std::string>> opened;
  card.SetChatStarter([&chats](const BaseSessionInfo& s) { chats.push_back(s); });
  card.SetCallStarter([&calls](const One2OneCallInfo& c) { calls.push_back(c); });
  card.SetHomepageOpener(
      [&opened](int64_t id, const std::string& accid) { opened.emplace_back(id, accid); });
  // click() triggers the button without any mouse event, so these two lines test the buttons
  // alone; presses are tested separately below.
  card.MessageButton()->click();
  card.CallButton()->click();
  ASSERT_EQ(chats.size(), 1u);
  EXPECT_EQ(chats[0].session_id, "s_lin_xiaoyu");
  EXPECT_EQ(chats[0].session_type, kSessionTypeP2P);
  EXPECT_EQ(chats[0].peer_user_id, 2001);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].launchFrom, "pc_stu_item");
  EXPECT_EQ(calls[0].calleeId, 2001);
  EXPECT_EQ(calls[0].peerAccid, "s_lin_xiaoyu");
  EXPECT_EQ(calls[0].peerName, "林小雨");
  EXPECT_FALSE(calls[0].isTrialCourse);
  EXPECT_TRUE(opened.empty());
  // Sends a bare press to one widget. Qt offers a mouse press to the parent when the widget
  // ignores it, which is how a press on a label can reach the card.
  auto press = [](QWidget* target) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  };
  // The button accepts the press itself, so it stops there and the details stay closed.
  press(card.CallButton());
  EXPECT_TRUE(opened.empty());
  // A label lets the press through to the card, which opens the details with the student's id and
  // account.
  press(card.ProvinceLabel());
  EXPECT_EQ(opened, (std::vector<std::pair<int64_t, std::string>>{{2001, "s_lin_xiaoyu"}}));
  // The portrait is reached through the first push button found inside the head, and its click
  // adds the second opening.
  card.Head()->findChild<QPushButton*>()->click();
  EXPECT_EQ(opened.size(), 2u) << "the portrait opens the details too";
}

}  // namespace
