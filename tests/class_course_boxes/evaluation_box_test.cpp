/*
 * Checks the box that lists parents' evaluations of a lesson, from the lesson row that opens it to
 * the cards it fills. A click on a finished lesson's row opens the box over the main window, and
 * the box asks for page 1 at once. The tests then answer or fail the recorded requests by their
 * index and scroll to the end to make it ask for more. The recorder keeps the requests of boxes
 * already closed, so the indexes run on through a test.
 */
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "boxes_fixture.h"
#include "class_course/ui/boxes/child_course_item.h"
#include "class_course/ui/boxes/class_appraise_item.h"
#include "class_course/ui/boxes/class_evaluation_box.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "tests/support/wait_until.h"
#include "ui_kit/custom_star_form_ex.h"

namespace {

// The lesson id is appended to this prefix, so lesson l7 is asked for under a path ending in
// "/l7".
constexpr char kAppraise[] = "/series-course-appraise/student/get-item-appraise/";

// A page of count evaluations, named from first on.
std::string AppraisePage(int first, int count) {
  // A comma goes before each row but the first. AppraisePage(10, 2) names 家长10 and 家长11, and a
  // count of 0 gives an empty list, which is still a successful answer.
  std::string rows;
  for (int i = first; i < first + count; ++i) {
    rows += std::string(rows.empty() ? "" : ",") + R"({"parentName":"家长)" + std::to_string(i) +
            R"(","score":4,"message":"讲得清楚","gmtAppraise":1537930260})";
  }
  return R"({"courseAppraiseList":[)" + rows + "]}";
}

class EvaluationBoxTest : public BoxesTest {
protected:
  // A finished lesson's row opens the box over the main window.
  ClassEvaluationBox* OpenFromRow(const std::string& lesson_id) {
    ClassCourseItemInfo lesson;
    lesson.id = lesson_id;
    lesson.phase = "end";
    // The row is gone when this function returns, while the box lives on as a descendant of the
    // main window.
    ChildCourseItem row;
    row.SetCourseItem(lesson);
    row.EvaluationButton()->click();
    // Gives the first box found, or null if none opened. An earlier box must therefore be closed
    // and its deferred delete delivered before the next one is opened, or the old one could be
    // returned.
    return window_->findChild<ClassEvaluationBox*>();
  }
  static std::vector<QString> Names(const ClassEvaluationBox* box) {
    std::vector<QString> names;
    for (ClassAppraiseItem* item : box->Items()) {
      names.push_back(item->NameLabel()->text());
    }
    return names;
  }
  static void ScrollToEnd(ClassEvaluationBox* box) {
    QScrollBar* bar = box->ScrollArea()->verticalScrollBar();
    // Calls the slot directly with the bar's maximum instead of moving the bar, which would signal
    // nothing if it already stood at its end.
    box->SlotLoadMoreAppraise(bar->maximum());
  }
};

TEST_F(EvaluationBoxTest, RowOpensTheBoxCentredOverTheDarkCoverAndCloseRestoresIt) {
  // The QPointer turns null once the box is destroyed, which lets the end of the test tell a
  // deleted box from a hidden one.
  QPointer<ClassEvaluationBox> box = OpenFromRow("l7");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(CoverShown());
  EXPECT_FALSE(CoverTransparent());
  EXPECT_EQ(box->pos(), QPoint((window_->width() - ClassEvaluationBox::kWidth) / 2,
                               (window_->height() - ClassEvaluationBox::kHeight) / 2));
  EXPECT_TRUE(box->isVisible());
  ASSERT_EQ(Requests(kAppraise).size(), 1u);
  const ApiRequest asked = recorder_.At(Requests(kAppraise)[0]).request;
  EXPECT_EQ(asked.path, std::string(kAppraise) + "l7");
  EXPECT_EQ(asked.params.at("page"), "1");
  EXPECT_EQ(asked.params.at("pagesize"), "10");
  EXPECT_EQ(asked.params.at("score"), "0");
  EXPECT_TRUE(box->EmptyLabel()->isVisibleTo(box)) << "until entries arrive";

  box->CloseButton()->click();
  // Closing leaves the deletion to a posted event, so it has to be delivered before the pointer is
  // checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(CoverShown());
  EXPECT_TRUE(box.isNull());
}

TEST_F(EvaluationBoxTest, OnlyAFinishedLessonOffersEvaluationsAndOnlyOverTheMainWindow) {
  const struct {
    const char* phase;
    // The phase is compared exactly: "END" counts as unfinished, just like an empty phase. An
    // unfinished row shows the blank label in the button's place.
    bool finished;
  } cases[] = {{"end", true}, {"in_use", false}, {"out_use", false}, {"", false}, {"END", false}};
  for (const auto& c : cases) {
    ClassCourseItemInfo lesson;
    lesson.phase = c.phase;
    lesson.title = u"第一讲";
    ChildCourseItem row;
    row.SetCourseItem(lesson);
    EXPECT_EQ(row.EvaluationButton()->isVisibleTo(&row), c.finished) << c.phase;
    EXPECT_EQ(row.BlankLabel()->isVisibleTo(&row), !c.finished) << c.phase;
    EXPECT_EQ(row.BlankLabel()->width(), 80) << c.phase;
    EXPECT_EQ(row.StatusLabel()->text(), c.finished ? GetLiteralText("finished") : QString())
        << c.phase;
    EXPECT_EQ(row.TitleLabel()->text(), QString::fromUtf8("第一讲"));
  }
  // With the main window closed and deleted, the click on a finished lesson must send no request
  // at all.
  main_.window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ClassCourseItemInfo lesson;
  lesson.phase = "end";
  ChildCourseItem row;
  row.SetCourseItem(lesson);
  row.EvaluationButton()->click();
  EXPECT_TRUE(Requests(kAppraise).empty()) << "no main window, no box";
}

TEST_F(EvaluationBoxTest, RowsShowTheirOwnLessonTimes) {
  const QDate day(2027, 3, 2);
  const struct {
    QTime start;
    QTime end;
  } lessons[] = {{QTime(9, 0), QTime(10, 30)}, {QTime(19, 5), QTime(20, 45)}};
  for (const auto& l : lessons) {
    ClassCourseItemInfo lesson;
    // The times are built from local date and time, so the expected text holds in whatever time
    // zone the test runs.
    lesson.startTime = QDateTime(day, l.start).toSecsSinceEpoch();
    lesson.endTime = QDateTime(day, l.end).toSecsSinceEpoch();
    ChildCourseItem row;
    row.SetCourseItem(lesson);
    EXPECT_EQ(row.TimeLabel()->text().toStdU16String(),
              FormatWString(GetLiteralTextW("year_month_day_time_time"), 2027, 3, 2, l.start.hour(),
                            l.start.minute(), l.end.hour(), l.end.minute()));
  }
}

// The score is held between 0 and 5 and each point is worth 20 on the bar. A score of 4 gives 80
// and "4.0", 9 is shown as 5 with a full bar, and -3 as 0.
TEST_F(EvaluationBoxTest, CardShowsDateScoreAndStars) {
  const struct {
    double score;
    int bar;
    const char* text;
  } cases[] = {{4, 80, "4.0"}, {0, 0, "0.0"},   {5, 100, "5.0"},
               {1, 20, "1.0"}, {9, 100, "5.0"}, {-3, 0, "0.0"}};
  for (const auto& c : cases) {
    EvaluationInfo info;
    info.score = c.score;
    info.parentName = u"<b>林妈妈</b>";
    info.message = u"老师讲得很清楚";
    // The 40 seconds are dropped, not rounded up, so the card shows 10:51.
    info.gmtAppraise = QDateTime(QDate(2018, 9, 26), QTime(10, 51, 40)).toSecsSinceEpoch();
    ClassAppraiseItem card;
    card.SetAppraiseInfo(info);
    EXPECT_EQ(card.Stars()->GetValue(), c.bar) << c.score;
    EXPECT_EQ(card.ScoreLabel()->text(), c.text) << c.score;
    EXPECT_EQ(card.DateLabel()->text(), "2018-09-26 10:51");
    EXPECT_EQ(card.NameLabel()->text(), QString::fromUtf8("<b>林妈妈</b>"));
    // Plain text format makes the tags in the parent's name appear as typed instead of turning the
    // name bold.
    EXPECT_EQ(card.NameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.AppraiseLabel()->text(), QString::fromUtf8("老师讲得很清楚"));
  }
}

// The page number moves on to 2 only if the first page brought entries. An empty or failed page
// leaves it at 1 and keeps the empty text, and a failure alone also shows a message box.
TEST_F(EvaluationBoxTest, FirstPageFillsTheBoxOrLeavesTheEmptyText) {
  const struct {
    const char* name;
    bool fails;
    int count;
    bool empty_shown;
    int next_page;
    size_t boxes;
  } cases[] = {{"three evaluations", false, 3, false, 2, 0},
               {"none", false, 0, true, 1, 0},
               {"failed", true, 0, true, 1, 1}};
  for (const auto& c : cases) {
    ClassEvaluationBox* box = OpenFromRow("l7");
    // The newest request belongs to the box just opened, as those of the earlier cases are still
    // in the recorder.
    const size_t n = Requests(kAppraise).size() - 1;
    if (c.fails) {
      Fail(kAppraise, n);
    } else {
      Answer(kAppraise, n, AppraisePage(0, c.count));
    }
    EXPECT_EQ(box->Items().size(), static_cast<size_t>(c.count)) << c.name;
    EXPECT_EQ(box->EmptyLabel()->isVisibleTo(box), c.empty_shown) << c.name;
    EXPECT_EQ(box->EmptyLabel()->pos(), QPoint(195, 190)) << c.name;
    EXPECT_EQ(box->NextPage(), c.next_page) << c.name;
    EXPECT_FALSE(box->IsRequesting()) << c.name;
    EXPECT_EQ(TakeMsgBoxTexts().size(), c.boxes) << c.name;
    box->SlotClose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(EvaluationBoxTest, ScrollingWhileAPageIsOnItsWayNeverBringsCardsTwice) {
  ClassEvaluationBox* box = OpenFromRow("l7");
  Answer(kAppraise, 0, AppraisePage(0, 10));
  // Ten cards are more than the box shows, once laid out.
  EXPECT_TRUE(WaitUntil([box] { return box->ScrollArea()->verticalScrollBar()->maximum() > 0; }));
  // The second scroll falls while page 2 is on its way and must add no request.
  ScrollToEnd(box);
  ScrollToEnd(box);
  ASSERT_EQ(Requests(kAppraise).size(), 2u) << "one page at a time";
  EXPECT_EQ(recorder_.At(Requests(kAppraise)[1]).request.params.at("page"), "2");
  Answer(kAppraise, 1, AppraisePage(10, 10));
  // The same answer once more (a retried delivery) is no longer awaited.
  Answer(kAppraise, 1, AppraisePage(10, 10));
  const std::vector<QString> names = Names(box);
  // Ten cards from each page: the repeated answer would have made it 30.
  ASSERT_EQ(names.size(), 20u);
  EXPECT_EQ(names.front(), QString::fromUtf8("家长0"));
  EXPECT_EQ(names.back(), QString::fromUtf8("家长19"));

  // An empty later page changes nothing, and the end asks for it again.
  ScrollToEnd(box);
  Answer(kAppraise, 2, AppraisePage(0, 0));
  EXPECT_EQ(box->Items().size(), 20u);
  EXPECT_FALSE(box->EmptyLabel()->isVisibleTo(box));
  ScrollToEnd(box);
  // Request 2 asked for page 3 and brought nothing, so request 3 asks for page 3 again rather than
  // page 4.
  ASSERT_EQ(Requests(kAppraise).size(), 4u);
  EXPECT_EQ(recorder_.At(Requests(kAppraise)[3]).request.params.at("page"), "3");
  // A failed later page keeps the cards and is asked for again.
  Fail(kAppraise, 3);
  EXPECT_EQ(box->Items().size(), 20u);
  ScrollToEnd(box);
  EXPECT_EQ(recorder_.At(Requests(kAppraise)[4]).request.params.at("page"), "3");
}

// Request 0 belongs to the closed box for l1 and request 1 to the open one for l2. The names
// starting at 100 would show at once if the wrong answer got in.
TEST_F(EvaluationBoxTest, AnAnswerForAnotherLessonOrPageNeverFillsTheBox) {
  ClassEvaluationBox* first = OpenFromRow("l1");
  first->SlotClose();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ClassEvaluationBox* box = OpenFromRow("l2");
  Answer(kAppraise, 0, AppraisePage(100, 3));
  EXPECT_TRUE(box->Items().empty()) << "the closed box's lesson";
  // The foreign answer must not end the waiting either, or the box would turn down its own answer
  // that follows.
  EXPECT_TRUE(box->IsRequesting());
  Answer(kAppraise, 1, AppraisePage(0, 2));
  EXPECT_EQ(Names(box),
            (std::vector<QString>{QString::fromUtf8("家长0"), QString::fromUtf8("家长1")}));
}

}  // namespace
