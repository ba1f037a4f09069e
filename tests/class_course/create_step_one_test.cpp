/*
 * Drives the first page of the course wizard: it hands the service's answers straight to the
 * page's slots, then types, picks and clicks like a teacher. Open has to come before FillForm,
 * since the lists have nothing to pick until the conditions arrive. Pressing Next leaves its
 * result in the shared ClassCourseManager and its complaints in the shared toast, so tests that
 * read those prepare or clear them. The last two tests look at the calendar button's picture and
 * at when the calendar closes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

#include "class_course/class_course_manager.h"
#include "class_course/ui/course_start_time_item.h"
#include "class_course/ui/create_class_course_widget.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/request_recorder.h"
#include "tests/support/wait_until.h"
#include "ui_kit/s_toast.h"
#include "ui_kit/u_combo_box.h"
#include "pick_in_combo.h"
#include "step_changes.h"

namespace {

// setText alone does not emit textEdited, which Qt reserves for edits by the user, so the signal
// is sent by hand to set off the page's corrections.
void Type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->textEdited(text);
}

class CreateStepOne : public ::testing::Test {
protected:
  // Reset, then the service's three answers.
  void Open(double tech_ratio = 1.2) {
    // Reset sends three requests, which the recorder counts; their answers are then given by
    // calling the slots directly.
    page.Reset();
    ASSERT_EQ(recorder.Count(), 3u);
    CourseCondition condition;
    condition.valid = true;
    condition.authorization = true;
    condition.priceList = {25, 50};
    condition.minStuNum = {1, 2, 3, 6, 9};
    condition.maxStuNum = {10, 20, 30};
    condition.maxEverydayItem = 3;
    condition.techRatio = tech_ratio;
    condition.discount = true;
    condition.defaultGrade = "8";
    condition.minStartTime = QDateTime(QDate(2027, 3, 1), QTime(0, 0)).toSecsSinceEpoch();
    // The start may lie within 60 days, from 1 March to 30 April 2027, which covers the fixed
    // dates the tests pick.
    condition.maxStartTime = condition.minStartTime + 60 * 86400;
    page.SlotGetSeriesCondition(0, u"", condition);
    page.SlotGetGrade(0, u"", {{"7", u"初一"}, {"8", u"初二"}});
    // Of these three discounts only "80" can be offered, which leaves the list with a single,
    // already selected entry.
    page.SlotGetGroupDiscountEnd(0, u"", {{"0", u"免费"}, {"80", u"八折"}, {"100", u"原价"}});
  }

  // The texts, the lesson count, the lessons a day and the first row at 10:00-11:00.
  void FillForm(const QString& count, int per_day) {
    Type(page.NameEdit(), QString::fromUtf8("函数"));
    Type(page.CountEdit(), count);
    Type(page.BookEdit(), QString::fromUtf8("人教版"));
    page.IntroductionEdit()->setPlainText(QString::fromUtf8("简介"));
    // Picking the lessons a day creates the rows, so it comes before any row is touched. Only the
    // first row is filled below; a test that asks for more fills the others itself.
    Pick(page.PerDayList(), per_day);
    ASSERT_EQ(page.Rows().size(), static_cast<size_t>(per_day));
    Pick(page.Rows()[0]->StartHourList(), 10);
    Pick(page.Rows()[0]->StartMinuteList(), 0);
    Pick(page.Rows()[0]->EndHourList(), 11);
    Pick(page.Rows()[0]->EndMinuteList(), 0);
  }

  // Built before the page and destroyed after it, so it is in place for as long as the page
  // exists.
  RequestRecorder recorder;
  CreateClassCourseWidget page;
};

TEST_F(CreateStepOne, FieldsAreCorrectedInPlace) {
  Open();
  // The page starts at 2 and 20 although neither is first in its list.
  EXPECT_EQ(page.MinimumList()->currentData().toInt(), 2);
  EXPECT_EQ(page.MaximumList()->currentData().toInt(), 20);
  EXPECT_EQ(page.MinimumList()->count(), 5);
  EXPECT_EQ(page.GradeList()->currentData().toString(), "8");
  // Only discounts strictly between 0 and 100 are offered.
  ASSERT_EQ(page.DiscountList()->count(), 1);
  EXPECT_EQ(page.DiscountList()->currentData().toString(), "80");
  EXPECT_EQ(page.Rows().size(), 1u);

  // Only the brackets cut the name: "&", "+" and "%" are kept.
  Type(page.NameEdit(), QString::fromUtf8("C++ & 100%【提高】"));
  EXPECT_EQ(page.NameEdit()->text(), QString::fromUtf8("C++ & 100%"));
  EXPECT_EQ(page.NameTips()->text(), GetLiteralText("error_sign"));
  struct Case {
    const char* typed;
    const char* kept;
  };
  // A count above 30 is lowered to 30, and 0 empties the field. The 12 must stay last, because the
  // income checked next is worked out from it.
  for (const Case& c : {Case{"45", "30"}, Case{"0", ""}, Case{"12", "12"}}) {
    Type(page.CountEdit(), c.typed);
    EXPECT_EQ(page.CountEdit()->text(), c.kept) << c.typed;
  }
  // 12 lessons at 25 with a mark-up of 1.2.
  EXPECT_EQ(page.IncomeLabel()->text(), QString::fromStdU16String(FormatWString(
                                            GetLiteralTextW("tea_actual_income_person"), 300.0)));
  EXPECT_EQ(page.TotalLabel()->text(), QString::fromStdU16String(FormatWString(
                                           GetLiteralTextW("total_price_course_person"), 360.0)));
  // Ten characters over the limit of 300, and only those are cut off.
  page.IntroductionEdit()->setPlainText(QString(310, QChar('a')));
  EXPECT_EQ(page.IntroductionEdit()->toPlainText().size(), 300);
  // The minimum stays within the ratio of the maximum.
  Pick(page.MinimumList(), 9);
  EXPECT_EQ(page.MaximumList()->currentData().toInt(), 30);
  Pick(page.MaximumList(), 10);
  EXPECT_EQ(page.MinimumList()->currentData().toInt(), 3);
  // Whole week checks every day; unchecking one day unchecks whole week.
  page.WeekdayBox(7)->click();
  EXPECT_TRUE(page.WeekdayBox(5)->isChecked());
  page.WeekdayBox(5)->click();
  EXPECT_FALSE(page.WeekdayBox(7)->isChecked());
  // Checking the missing day again makes all seven complete, yet the whole-week box stays
  // unchecked.
  page.WeekdayBox(5)->click();
  EXPECT_FALSE(page.WeekdayBox(7)->isChecked());
}

TEST_F(CreateStepOne, NextBuildsThePendingCourseWithItsLessons) {
  Open();
  FillForm("5", 2);
  // The second row is offered only what follows the first.
  EXPECT_EQ(page.Rows()[1]->StartHourList()->itemData(0).toInt(), 11);
  Pick(page.Rows()[1]->StartHourList(), 14);
  Pick(page.Rows()[1]->StartMinuteList(), 0);
  Pick(page.Rows()[1]->EndHourList(), 15);
  Pick(page.Rows()[1]->EndMinuteList(), 0);
  page.WeekdayBox(1)->click();
  page.WeekdayBox(3)->click();
  // Everything but the start date is filled in by now, so this shows that the date alone holds
  // Next back.
  EXPECT_FALSE(page.NextButton()->isEnabled());
  const QDate monday(2027, 3, 1);
  // Selecting a date from code does not count as a click in the calendar, so the page's slot is
  // called as well.
  page.Calendar()->setSelectedDate(monday);
  page.SlotClickedCalendarWidget(monday);
  ASSERT_TRUE(page.NextButton()->isEnabled());

  // Exactly one step change is expected, and true means forward to the second step.
  EXPECT_EQ(StepChangesOfClick(page.NextButton()), std::vector<bool>{true});
  const CreateClassCourseInfo& pending =
      ClassCourseManager::GetInstance()->GetCreateCourseInfo().pending;
  // Stops the test here if lessons are missing, as the checks below index up to the fifth.
  ASSERT_EQ(pending.lessons.size(), 5u);
  EXPECT_EQ(pending.weekdays, (std::vector<int>{1, 3}));
  EXPECT_EQ(pending.price, "25");
  EXPECT_EQ(pending.discountId, "80");
  EXPECT_EQ(pending.gradeId, "8");
  EXPECT_EQ(pending.startTime, QDateTime(monday, QTime(0, 0)).toSecsSinceEpoch());
  // Four lessons fill Monday the 1st and Wednesday the 3rd, so the fifth falls on Monday the 8th.
  // Start and end of the course are the midnights of those days, not lesson times.
  EXPECT_EQ(pending.endTime, QDateTime(QDate(2027, 3, 8), QTime(0, 0)).toSecsSinceEpoch());
  EXPECT_EQ(pending.lessons[4].defaultTitle, u"函数-5");
  // The second lesson is the second row of the first day, so lessons run through a day's rows
  // before moving to the next day.
  EXPECT_EQ(QDateTime::fromSecsSinceEpoch(pending.lessons[1].startTime).time(), QTime(14, 0));
}

// A course whose first lesson has already begun cannot be held; the teacher is
// told on this page, before she names its lessons.
TEST_F(CreateStepOne, AFirstLessonThatHasAlreadyBegunIsRefused) {
  struct Case {
    const char* name;
    int days_from_today;
    bool goes_on;
  };
  const QString kNothing = QStringLiteral("(no toast)");
  Open();
  const QDate today = QDate::currentDate();
  // The conditions begin on a fixed date, so the minimum is lowered to let the calendar accept a
  // day before today.
  page.Calendar()->setMinimumDate(today.addDays(-3));
  FillForm("2", 1);
  // With the whole week checked, the picked date is itself the first lesson day, whatever weekday
  // the test runs on.
  page.WeekdayBox(7)->click();
  // Today is left out because its result would depend on whether ten o'clock has already passed.
  for (const Case& c : {Case{"yesterday", -1, false}, Case{"tomorrow", 1, true}}) {
    SCOPED_TRACE(c.name);
    const QDate first = today.addDays(c.days_from_today);
    page.Calendar()->setSelectedDate(first);
    page.SlotClickedCalendarWidget(first);
    ASSERT_TRUE(page.NextButton()->isEnabled());
    // The toast is shared and keeps its last text, so a marker is set before the click to tell "no
    // message" from an old one.
    SToast::GetInstance()->MessageLabel()->setText(kNothing);
    // Clears lessons left by an earlier round or test, so that 0 after a refusal proves that
    // nothing was stored.
    ClassCourseManager::GetInstance()->SetCreateCourseInfo(CreateClassCourseInfo());
    EXPECT_EQ(StepChangesOfClick(page.NextButton()),
              c.goes_on ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(
        SToast::GetInstance()->MessageLabel()->text(),
        c.goes_on ? kNothing : QString::fromStdU16String(GetLiteralTextW("course_start_passed")));
    EXPECT_EQ(ClassCourseManager::GetInstance()->GetCreateCourseInfo().pending.lessons.size(),
              c.goes_on ? 2u : 0u);
  }
  // The toast outlives this test, so its timer is stopped to keep it from firing during a later
  // one.
  SToast::GetInstance()->DisplayTimer().stop();
  SToast::GetInstance()->hide();
}

// The program's locale is Chinese whatever the machine's; the field showed the
// machine's date format.
TEST_F(CreateStepOne, ThePickedDateIsWrittenInTheProgramsLocale) {
  Open();
  const QLocale saved = QLocale();
  // The default locale belongs to the whole process. The slot writes the date while it runs, so
  // the old locale can be put back before the check.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  page.SlotClickedCalendarWidget(QDate(2027, 3, 1));
  QLocale::setDefault(saved);
  EXPECT_EQ(page.StartDateEdit()->text(), QStringLiteral("2027/3/1"));
}

TEST_F(CreateStepOne, RefusedOrUnusableConditionsFillNothing) {
  // Open is avoided here because it would fill the lists that must stay empty.
  page.Reset();
  CourseCondition condition;
  condition.valid = true;
  condition.authorization = true;
  condition.priceList = {25};
  condition.maxEverydayItem = 3;
  condition.stuNumRatio = 0;
  condition.maxStuNum = {10};
  page.SlotGetSeriesCondition(0, u"", condition);
  EXPECT_EQ(page.PriceList()->count(), 0);
  EXPECT_TRUE(page.Rows().empty());
  // The ratio is made usable again before the authorization is withdrawn, so the second refusal
  // tests the authorization and not the ratio.
  condition.stuNumRatio = 0.3;
  condition.authorization = false;
  page.SlotGetSeriesCondition(0, u"", condition);
  EXPECT_EQ(page.PerDayList()->count(), 0);
  EXPECT_FALSE(page.NextButton()->isEnabled());
}

}  // namespace

// The only way to the calendar is its button, so the button must show what it is.
TEST_F(CreateStepOne, TheCalendarButtonShowsAPicture) {
  // Has to stay alive until the button is grabbed, since the program's style sheets are needed for
  // its look.
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded());
  auto* button = page.findChild<QPushButton*>("btn_create_course_calendar");
  ASSERT_NE(button, nullptr);
  page.resize(800, 600);
  page.show();
  // Lets the pending layout and paint events run before the picture is taken.
  QCoreApplication::processEvents();
  const QImage picture = button->grab().toImage();
  int drawn = 0;
  // Only pixels of exactly this grey count, so blended edges are missed; more than 40 of them
  // rules out a few stray matches.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      drawn += QColor(picture.pixel(x, y)) == QColor("#999999") ? 1 : 0;
    }
  }
  EXPECT_GT(drawn, 40) << "the calendar's grey picture";
}

TEST_F(CreateStepOne, TheCalendarMarksWeekendsAndClosesOnAnyPressOrWheelAround) {
  QCalendarWidget* calendar = page.Calendar();
  EXPECT_EQ(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor("#FF6900"));
  EXPECT_EQ(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), QColor("#FF6900"));
  EXPECT_NE(calendar->weekdayTextFormat(Qt::Friday).foreground().color(), QColor("#FF6900"));
  for (const char* arrow : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
    EXPECT_FALSE(calendar->findChild<QToolButton*>(arrow)->icon().isNull()) << arrow;
  }
  auto* scroll = page.findChild<QScrollArea*>();
  struct Case {
    const char* name;
    QWidget* target;
    QEvent::Type type;
  };
  // The form and the scroll bar are tried besides the page because a child may handle an event
  // itself, and the page cannot count on its being passed up.
  const Case cases[] = {
      {"press on the page", &page, QEvent::MouseButtonPress},
      {"wheel on the page", &page, QEvent::Wheel},
      {"wheel over the form", scroll->widget(), QEvent::Wheel},
      {"wheel on the scroll bar", scroll->verticalScrollBar(), QEvent::Wheel},
      {"press on the scroll bar", scroll->verticalScrollBar(), QEvent::MouseButtonPress},
  };
  // A child is visible only if its parents are, so the page must be shown before the calendar's
  // visibility means anything.
  page.show();
  for (const Case& c : cases) {
    // The previous case closed the calendar, so it is opened anew for each one.
    page.SlotBtnCalendarClicked();
    ASSERT_TRUE(calendar->isVisible()) << c.name;
    if (c.type == QEvent::Wheel) {
      // An angle of -120 is one ordinary notch of the wheel, turned towards the user.
      QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(c.target, &wheel);
    } else {
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(c.target, &press);
    }
    EXPECT_FALSE(calendar->isVisible()) << c.name;
  }
  // A date picked keeps the calendar open.
  page.SlotBtnCalendarClicked();
  // The minimum date is used because it is certain to lie within the calendar's range.
  page.SlotClickedCalendarWidget(calendar->minimumDate());
  EXPECT_TRUE(calendar->isVisible());
}
