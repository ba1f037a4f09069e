/*
 * Checks the demand card, its countdown ring, its comment tooltip and the empty-list page by
 * building the widgets directly and reading their labels and buttons back. CardDemand supplies a
 * complete demand; card tests alter the fields they care about and pass the result to SetCaseInfo
 * before reading anything. Time moves through direct calls to SetRemainTime and SlotUpdateTime, so
 * no test waits on a clock. The pickup tests create a recorder before the card, click the button
 * and answer the recorded request by hand, which lets them inspect the card while the request is
 * still running.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>

#include "tests/support/shown_windows.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/text_measure.h"
#include "homepage/ui/case_empty_form_ex.h"
#include "homepage/ui/case_item_form_ex.h"
#include "homepage/ui/round_process_bar.h"
#include "tests/support/answers_on_gui.h"
#include "ui_kit/case_tooltip_form_ex.h"

namespace {

// The numbers here feed expected texts further down: 7 picked plus 13 remaining gives the "7/20"
// count, and 100 and 150.5 give "100.0" and "150.5". Changing one means changing those cases too.
StudentCaseInfo CardDemand() {
  StudentCaseInfo demand;
  demand.demandId = 31;
  demand.name = u"小林";
  demand.province = u"浙江";
  demand.grade = u"初二";
  demand.subject = u"数学";
  demand.teachDuration = u"60分钟";
  demand.comment = u"函数";
  demand.priceMin = 100;
  demand.priceMax = 150.5;
  demand.source = "pc";
  demand.remainSeconds = 3600;
  demand.pickedNum = 7;
  demand.remainPicks = 13;
  return demand;
}

// tr() returns the key itself when no translation is loaded, so comparisons through T hold with or
// without a language file.
QString T(const char* key) { return QObject::tr(key); }

// The bar alone, without the window background behind it.
QImage RingImage(RoundProcessBar& bar) {
  // The white fill matters because DrawChildren leaves out the window background: a pixel nobody
  // paints stays white, which is what the test without rings looks for.
  QImage image(56, 56, QImage::Format_ARGB32);
  image.fill(Qt::white);
  bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Allows each channel to differ by up to 11, enough for smoothed edges. The grey and blue used
// below differ by 174 in red alone, so they can't be mistaken for each other.
bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
         std::abs(a.blue() - b.blue()) < 12;
}

// 90061 seconds is 25 h 1 min 1 s, so the hours run past 24 instead of rolling into days. Below
// one minute the text counts seconds, so 59 reads "00:59", and a negative time reads "00:00".
TEST(RemainingRing, TimeTextFollowsWholeMinutes) {
  struct Step {
    int64_t seconds;
    bool force;
    const char* text;
  };
  // One bar, in order: the text only changes at whole minutes, or in the last one.
  const Step steps[] = {
      {90061, true, "25:01"}, {3600, false, "01:00"}, {3599, false, "01:00"},
      {3540, false, "01:00"}, {3539, false, "00:58"}, {59, false, "00:59"},
      {0, false, "00:00"},    {-30, true, "00:00"},
  };
  // The bar is shared by all steps on purpose: unforced steps are judged against the text left by
  // earlier ones. After 3600 has shown "01:00", 3540 still leaves it alone and 3539 moves it to
  // "00:58", so reordering the table changes the expected texts.
  RoundProcessBar bar(nullptr, 56);
  for (const Step& step : steps) {
    bar.SetRemainTime(step.seconds, step.force);
    EXPECT_EQ(bar.TimeLabel()->text(), step.text) << step.seconds;
  }
  EXPECT_EQ(bar.RemainLabel()->text(), T("COMMON_REMAIN"));
}

// Qt measures arcs in sixteenths of a degree, so a full circle is 360 * 16 = 5760. Half a day,
// 43200 of 86400 seconds, gives 2880 and colours only the left side. 90061 seconds gives 90061 /
// 15 = 6004 after truncation, so the span isn't capped at one turn.
TEST(RemainingRing, ArcSpanIsTheShareOfOneDayPainted) {
  const QColor grey("#e6e6e6");
  const QColor blue("#38a1f6");
  struct Case {
    int64_t seconds;
    int span;
    bool left_blue;
    bool right_blue;
  };
  const Case cases[] = {
      {43200, 2880, true, false},
      {86400, 5760, true, true},
      {90061, 6004, true, true},
      {0, 0, false, false},
  };
  for (const Case& c : cases) {
    RoundProcessBar bar(nullptr, 56);
    bar.SetBackgroundRings({{grey, 56, 4}});
    bar.SetForegroundRings({{blue, 56, 4}});
    bar.SetRemainTime(c.seconds, true);
    EXPECT_EQ(bar.ArcSpan(), c.span) << c.seconds;
    const QImage image = RingImage(bar);
    // Mid-height on the ring's left and right sides; the grey ring is under the arc.
    EXPECT_EQ(Near(image.pixelColor(2, 28), c.left_blue ? blue : grey), true) << c.seconds;
    EXPECT_EQ(Near(image.pixelColor(54, 28), c.right_blue ? blue : grey), true) << c.seconds;
  }
}

TEST(RemainingRing, WithoutRingsOnlyTheLabelsAreDrawn) {
  RoundProcessBar bar(nullptr, 56);
  bar.SetRemainTime(43200, true);
  const QImage image = RingImage(bar);
  EXPECT_EQ(image.pixelColor(2, 28), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(54, 28), QColor(Qt::white));
}

// Each row names a change to the standard demand, the label to read and its expected text. Source
// names match exactly, so "PC" falls to the same text as an empty source, and a comment holding
// just a line feed counts as no comment.
TEST(DemandCard, ShowsTheDemandsTexts) {
  struct Case {
    const char* name;
    std::function<void(StudentCaseInfo&)> change;
    std::function<QString(const CaseItemFormEx&)> read;
    QString expected;
  };
  const Case cases[] = {
      {"count", {}, [](const CaseItemFormEx& c) { return c.CountLabel()->text(); }, "7/20"},
      {"price",
       {},
       [](const CaseItemFormEx& c) { return c.PriceLabel()->text(); },
       "100.0" + T("COMMON_WAVE") + "150.5" + T("COMMON_PRICE_UNIT")},
      {"property",
       {},
       [](const CaseItemFormEx& c) { return c.PropertyLabel()->text(); },
       QString::fromUtf8("初二/数学/60分钟")},
      {"pc",
       {},
       [](const CaseItemFormEx& c) { return c.SourceLabel()->text(); },
       T("CASE_ITEM_LB_ORDER_SOURCE_0")},
      {"mobile", [](StudentCaseInfo& d) { d.source = "mobile"; },
       [](const CaseItemFormEx& c) { return c.SourceLabel()->text(); },
       T("CASE_ITEM_LB_ORDER_SOURCE_1")},
      {"web", [](StudentCaseInfo& d) { d.source = "web"; },
       [](const CaseItemFormEx& c) { return c.SourceLabel()->text(); },
       T("CASE_ITEM_LB_ORDER_SOURCE_2")},
      {"xcx", [](StudentCaseInfo& d) { d.source = "xcx"; },
       [](const CaseItemFormEx& c) { return c.SourceLabel()->text(); },
       GetLiteralText("wechat_app")},
      {"no source", [](StudentCaseInfo& d) { d.source.clear(); },
       [](const CaseItemFormEx& c) { return c.SourceLabel()->text(); }, GetLiteralText("others")},
      {"PC in capitals", [](StudentCaseInfo& d) { d.source = "PC"; },
       [](const CaseItemFormEx& c) { return c.SourceLabel()->text(); }, GetLiteralText("others")},
      {"no comment", [](StudentCaseInfo& d) { d.comment.clear(); },
       [](const CaseItemFormEx& c) { return c.CommentLabel()->text(); }, T("COMMON_NONE")},
      {"line feed only", [](StudentCaseInfo& d) { d.comment = u"\n"; },
       [](const CaseItemFormEx& c) { return c.CommentLabel()->text(); }, T("COMMON_NONE")},
      {"markup stays text", [](StudentCaseInfo& d) { d.name = u"<b>x</b>"; },
       [](const CaseItemFormEx& c) {
         // Returning an empty string for any other text format makes one comparison cover both
         // things: the label must be plain text and must show the tags literally. The expected
         // value goes through ElideTextToWidth so that it follows the font in use.
         return c.NameLabel()->textFormat() == Qt::PlainText ? c.NameLabel()->text() : "";
       },
       ElideTextToWidth(u"<b>x</b>", 0, 14, 100, true)},
      {"long comment cut", [](StudentCaseInfo& d) { d.comment = std::u16string(60, u'长'); },
       [](const CaseItemFormEx& c) { return c.CommentLabel()->text().right(3); }, "..."},
  };
  for (const Case& c : cases) {
    StudentCaseInfo demand = CardDemand();
    // Rows that keep the standard demand leave the function empty, and calling an empty
    // std::function would throw.
    if (c.change) {
      c.change(demand);
    }
    CaseItemFormEx card;
    card.SetCaseInfo(demand);
    EXPECT_EQ(c.read(card), c.expected) << c.name;
  }
}

// Running out of picks takes precedence over having picked: with both true the button shows the
// text for no picks left. The new mark follows a different rule. All rows set isNew, and the mark
// is hidden just in the rows where the demand is already picked.
TEST(DemandCard, ButtonStateFollowsTheDemand) {
  struct Case {
    const char* name;
    bool picked;
    int remain_picks;
    int64_t remain_seconds;
    QString text;
    bool enabled;
    bool new_mark;
  };
  const Case cases[] = {
      {"open", false, 5, 600, GetLiteralText("grab_order"), true, true},
      {"picked", true, 5, 600, T("CASE_ITEM_BTN_GETCASE_1"), false, false},
      {"out of picks wins", true, 0, 600, T("CASE_ITEM_BTN_GETCASE_2"), false, false},
      {"20 of 20", false, 0, 600, T("CASE_ITEM_BTN_GETCASE_2"), false, true},
  };
  for (const Case& c : cases) {
    StudentCaseInfo demand = CardDemand();
    demand.isPicked = c.picked;
    demand.remainPicks = c.remain_picks;
    demand.remainSeconds = c.remain_seconds;
    demand.isNew = true;
    CaseItemFormEx card;
    card.SetCaseInfo(demand);
    EXPECT_EQ(card.PickButton()->text(), c.text) << c.name;
    EXPECT_EQ(card.PickButton()->isEnabled(), c.enabled) << c.name;
    // The card is never shown, so isVisible() would be false for every child. isHidden() reports
    // whether the mark itself was hidden, whatever its parent's state.
    EXPECT_EQ(!card.NewMark()->isHidden(), c.new_mark) << c.name;
  }
}

// Zero is still inside the allowed time. Starting at 1, the first tick shows "00:00" with the
// button enabled, and the second goes below zero and closes it. A third tick checks that the
// expired state stays put.
TEST(DemandCard, CountdownExpiresBelowZero) {
  StudentCaseInfo demand = CardDemand();
  demand.remainSeconds = 1;
  CaseItemFormEx card;
  card.SetCaseInfo(demand);
  EXPECT_EQ(card.Ring()->TimeLabel()->text(), "00:01");
  card.SlotUpdateTime();
  EXPECT_EQ(card.Ring()->TimeLabel()->text(), "00:00");
  EXPECT_TRUE(card.PickButton()->isEnabled());
  card.SlotUpdateTime();
  EXPECT_EQ(card.PickButton()->text(), T("CASE_ITEM_BTN_GETCASE_3"));
  EXPECT_FALSE(card.PickButton()->isEnabled());
  card.SlotUpdateTime();
  EXPECT_EQ(card.PickButton()->text(), T("CASE_ITEM_BTN_GETCASE_3"));
}

// A successful pickup moves the count from 7/20 to 8/20 without a new SetCaseInfo call. The listed
// failures, including the missing reply, give the button its text and enabled state back and leave
// the count alone, so the user can try again.
TEST(DemandCard, PickupRunsWithoutBlockingAndSettlesEachOutcome) {
  struct Case {
    const char* name;
    ApiResult reply;
    QString text;
    bool enabled;
    QString count;
  };
  const Case cases[] = {
      {"picked", RequestRecorder::Success(Json::Value()), T("CASE_ITEM_BTN_GETCASE_1"), false,
       "8/20"},
      {"already taken", RequestRecorder::Failure(40301), GetLiteralText("grab_order"), true,
       "7/20"},
      {"full", RequestRecorder::Failure(40302), GetLiteralText("grab_order"), true, "7/20"},
      {"no reply", RequestRecorder::Failure(-1), GetLiteralText("grab_order"), true, "7/20"},
  };
  for (const Case& c : cases) {
    // A new recorder for each row starts the count at zero, which the checks for exactly one
    // request rely on.
    GuiHeardRequests recorder;
    CaseItemFormEx card;
    card.SetCaseInfo(CardDemand());
    card.PickButton()->click();
    ASSERT_EQ(recorder.Count(), 1u) << c.name;
    EXPECT_EQ(recorder.Last().request.path, "/v3/demand/pickup/31");
    EXPECT_FALSE(card.PickButton()->isEnabled()) << c.name << ": running";
    // click() does nothing on a disabled button, so disabling it at the start of a pickup is
    // enough to keep a second request from going out.
    card.PickButton()->click();
    EXPECT_EQ(recorder.Count(), 1u) << c.name << ": no second pickup while one runs";
    recorder.AnswerLast(c.reply);
    EXPECT_EQ(card.PickButton()->text(), c.text) << c.name;
    EXPECT_EQ(card.PickButton()->isEnabled(), c.enabled) << c.name;
    EXPECT_EQ(card.CountLabel()->text(), c.count) << c.name;
  }
}

// A failed pickup normally enables the button again. Here the tick takes the time from 0 to -1
// while the request is running, so the failure handler must respect the expiry and leave the
// button closed.
TEST(DemandCard, PickupEndingAfterExpiryKeepsTheButtonClosed) {
  GuiHeardRequests recorder;
  StudentCaseInfo demand = CardDemand();
  demand.remainSeconds = 0;
  CaseItemFormEx card;
  card.SetCaseInfo(demand);
  card.PickButton()->click();
  card.SlotUpdateTime();
  recorder.AnswerLast(RequestRecorder::Failure(500));
  EXPECT_FALSE(card.PickButton()->isEnabled());
  EXPECT_EQ(card.PickButton()->text(), T("CASE_ITEM_BTN_GETCASE_3"));
}

TEST(DemandCard, AnswerAfterTheCardIsGoneDoesNothing) {
  GuiHeardRequests recorder;
  {
    // The inner scope destroys the card with its request still unanswered, so the reply below
    // arrives for an object that no longer exists.
    CaseItemFormEx card;
    card.SetCaseInfo(CardDemand());
    card.PickButton()->click();
  }
  // Windows and request count are taken before the answer, so a message box or follow-up request
  // caused by the late reply shows up as a difference.
  const std::set<QWidget*> shown = ShownWindows();
  const size_t asked = recorder.Count();
  recorder.AnswerLast(RequestRecorder::Success(Json::Value()));
  // Work queued by the reply runs only here; without it the checks could pass too early.
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.Count(), asked);
  EXPECT_EQ(ShownWindows(), shown);
}

TEST(DemandCard, NewMarkGoesOnceTheMouseEnters) {
  StudentCaseInfo demand = CardDemand();
  demand.isNew = true;
  CaseItemFormEx card;
  card.SetCaseInfo(demand);
  ASSERT_FALSE(card.NewMark()->isHidden());
  // Sending the event directly makes the test independent of where the real pointer is.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(&card, &enter);
  EXPECT_TRUE(card.NewMark()->isHidden());
}

TEST(DemandCard, OnlyACutCommentShowsItsTooltip) {
  struct Case {
    std::u16string comment;
    bool shown;
  };
  const Case cases[] = {{std::u16string(60, u'长'), true}, {u"短", false}, {u"", false}};
  for (const Case& c : cases) {
    StudentCaseInfo demand = CardDemand();
    demand.comment = c.comment;
    CaseItemFormEx card;
    card.SetCaseInfo(demand);
    card.SlotShowToolTip();
    // May be null, since a short or empty comment need not create a tooltip; the checks therefore
    // treat null as not visible.
    CaseTooltipFormEx* tooltip = CaseTooltipFormEx::GetExisting();
    EXPECT_EQ(tooltip != nullptr && tooltip->isVisible(), c.shown) << c.comment.size();
    if (c.shown) {
      EXPECT_EQ(tooltip->pos(), QCursor::pos() + QPoint(10, 10));
      // Mouse tracking is on just while the tooltip shows, so hiding has to switch it off again,
      // as the end of the loop checks.
      EXPECT_TRUE(card.testAttribute(Qt::WA_MouseTracking));
    }
    card.SlotHideToolTip();
    // The pointer fetched before hiding is used again, so the tooltip object has to survive
    // SlotHideToolTip.
    EXPECT_FALSE(tooltip != nullptr && tooltip->isVisible());
    EXPECT_FALSE(card.testAttribute(Qt::WA_MouseTracking));
  }
}

// The page starts with its standard text in the lower label. SetText puts its line in the upper
// one and must clear the lower, or both texts would appear together.
TEST(EmptyDemandPage, OneLineLeavesTheLowerEmpty) {
  CaseEmptyFormEx empty;
  EXPECT_EQ(empty.LowerLabel()->text(), T("CASE_EMPTY_LABEL"));
  empty.SetText("none yet");
  EXPECT_EQ(empty.UpperLabel()->text(), "none yet");
  EXPECT_TRUE(empty.LowerLabel()->text().isEmpty());
}

}  // namespace
